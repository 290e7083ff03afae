#include "App/Shell/AppWindows.hpp"

#include <QCoreApplication>
#include <QPointer>
#include <QWindow>

// Before Xlib's None macro.
#include <gtest/gtest.h>

#include "Platform/Linux/X11/X11TestClients.hpp"
#include "Support/QtOnTestXServer.hpp"

#include <memory>

namespace orvane {
namespace {

using orvane::testing::eventually;

class AppWindowFocusTest : public orvane::testing::QtOnTestXServerTest {
protected:
    void SetUp() override {
        QtOnTestXServerTest::SetUp();
        if (IsSkipped()) return;
        clients_ = std::make_unique<orvane::testing::X11TestClients>(*server_);
        userApp_ = clients_->open({});
        ASSERT_TRUE(clients_->isManaged(userApp_));
    }

    Display* dpy() const { return clients_->display(); }
    Window focus() const {
        Window window = None;
        int revert = 0;
        XGetInputFocus(dpy(), &window, &revert);
        return window;
    }
    // The user turns to their own app, as from a taskbar.
    bool switchToUserApp() {
        clients_->askWindowManager(userApp_, "_NET_ACTIVE_WINDOW");
        return eventually([&] { return focus() == userApp_; });
    }
    bool managed(QWidget* window) const { return clients_->isManaged(Window(window->winId())); }

    // A closed window gives its backing store back at once, so a test sees the window come back after that.
    AppWindows windows_{nullptr, 0};
    std::unique_ptr<orvane::testing::X11TestClients> clients_;
    Window userApp_ = None;
};

TEST_F(AppWindowFocusTest, AWindowStillToAppearNeverTakesTheKeyboardBackLater) {
    // The settings window is asked for; before the program gets round to seeing it on screen, the user has turned
    // to another app.
    QWidget* settings = windows_.open(AppWindowKind::settings);
    ASSERT_TRUE(eventually([&] { return managed(settings); }));
    ASSERT_TRUE(switchToUserApp());
    ASSERT_TRUE(eventually([&] {
        QCoreApplication::processEvents();
        return settings->windowHandle()->isExposed();
    }));
    ASSERT_TRUE(clients_->syncWithWindowManager());
    EXPECT_EQ(focus(), userApp_);

    // Asked for again while on screen, it comes to the front with the keyboard.
    windows_.open(AppWindowKind::settings);
    ASSERT_TRUE(clients_->syncWithWindowManager());
    EXPECT_TRUE(eventually([&] { return focus() == Window(settings->winId()); }));
}

// The welcome window is the one the user is expected to type in (Return walks the flow): it takes the keyboard as
// it comes on screen, from whatever held it.
TEST_F(AppWindowFocusTest, TheWelcomeWindowTakesTheKeyboardAsItAppears) {
    ASSERT_TRUE(switchToUserApp());
    QWidget* welcome = windows_.open(AppWindowKind::welcome);
    EXPECT_TRUE(eventually([&] {
        QCoreApplication::processEvents();
        return focus() == Window(welcome->winId());
    }));
}

// The user closes each window with its title bar's close button (the window manager's close), then asks for it
// again: it is back on screen, whatever its reuse rule, also once the closed window gave its backing store back.
TEST_F(AppWindowFocusTest, EveryWindowOpensAgainAfterTheUserClosedIt) {
    for (const AppWindowKind kind :
         {AppWindowKind::welcome, AppWindowKind::settings, AppWindowKind::practice, AppWindowKind::feelLab}) {
        SCOPED_TRACE(AppWindowRules::of(kind).title);
        for (int round = 0; round < 3; ++round) {
            QPointer<QWidget> window = windows_.open(kind);
            ASSERT_TRUE(eventually([&] {
                QCoreApplication::processEvents();
                return window && managed(window) && window->windowHandle()->isExposed();
            })) << "round " << round;
            clients_->askWindowManager(Window(window->winId()), "_NET_CLOSE_WINDOW");
            // After the second round the window stays closed until it has let its backing store go.
            const bool released = round == 1;
            ASSERT_TRUE(eventually([&] {
                QCoreApplication::processEvents();
                return !window || (!window->isVisible() && (!released || !window->windowHandle()));
            })) << "round " << round;
        }
    }
}

} // namespace
} // namespace orvane
