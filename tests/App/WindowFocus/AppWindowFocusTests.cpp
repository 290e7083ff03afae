#include "App/Shell/AppWindows.hpp"
#include "Core/App/AppStateBed.hpp"
#include "UI/Settings/Triggers/TriggersPane.hpp"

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

// A settings pane finds its rows' heights over a few layout passes once its window is shown: the page's scroll area
// sizes the page to what the page asked for in the pass before, and a row's status wraps once its width is known. A
// busy program that drew the window or took a click between two passes showed the trigger key's menu half under the
// next row, and a click on the menu went to that row.
TEST_F(AppWindowFocusTest, AWindowIsLaidOutToTheEndBeforeItCanBeDrawnOrClicked) {
    test::AppStateBed bed;
    TriggersPane* pane = nullptr;
    const std::unique_ptr<QWidget> window(windows_.open(AppWindowKind::settings, [&] {
        pane = new TriggersPane(*bed.state, {std::make_shared<HapticDriver>(bed.sim.haptics), bed.sim.clock}, nullptr,
                                true);
        return pane;
    }));
    QWidget* menu = pane->control(TriggersPaneModel::Control::triggerKey);
    const auto where = [&] { return QRect(menu->mapTo(window.get(), QPoint(0, 0)), menu->size()); };
    const QRect first = where();
    EXPECT_EQ(window->childAt(first.center()), menu) << "a click in the middle of the menu reaches it";
    // On screen, with all the event loop had still to do for the window done, the menu is where it was.
    ASSERT_TRUE(eventually([&] {
        QCoreApplication::processEvents();
        return window->windowHandle()->isExposed();
    }));
    const QRect last = where();
    EXPECT_EQ(last, first) << "first at " << first.x() << "," << first.y() << " " << first.width() << "x"
                           << first.height() << ", then at " << last.x() << "," << last.y() << " " << last.width()
                           << "x" << last.height();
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
