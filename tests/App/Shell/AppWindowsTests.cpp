#include "App/Shell/AppWindows.hpp"
#include "App/Shell/QtTestApplication.hpp"
#include "Platform/Sim/SimPreferences.hpp"

#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>

#include <gtest/gtest.h>

namespace orvane {
namespace {

class AppWindowsTest : public ::testing::Test {
protected:
    void SetUp() override { testing::ensureQtApplication(); }
    AppWindows windows_;
};

TEST_F(AppWindowsTest, EachWindowOpensWithItsTitleAndSizesAndCloses) {
    struct Case {
        AppWindowKind kind;
        QString title;
        QSize minimum;
    };
    const Case cases[] = {
        {AppWindowKind::settings, "Orvane Settings", {840, 580}},
        {AppWindowKind::welcome, "Welcome to Orvane", {660, 590}},
        {AppWindowKind::feelLab, "Orvane — Test-Spin & Feel Lab", {}},
    };
    for (const auto& c : cases) {
        QWidget* window = windows_.open(c.kind);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->windowTitle(), c.title);
        if (c.minimum.isValid()) {
            EXPECT_EQ(window->minimumSize(), c.minimum);
        }
        // The stand-in content shows the title.
        const auto* label = window->findChild<QLabel*>();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), c.title);
        windows_.close(c.kind);
        EXPECT_FALSE(window->isVisible());
    }
    // Its first size, fitted to this screen.
    const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
    const Size first = AppWindowRules::of(AppWindowKind::welcome).firstSize({double(visible.width()), double(visible.height())});
    EXPECT_EQ(windows_.window(AppWindowKind::welcome)->size(), QSize(int(first.width), int(first.height)));
}

TEST_F(AppWindowsTest, SettingsAndLabAreKeptWelcomeOnlyWhileShownPracticeNever) {
    int built = 0;
    const auto content = [&] {
        ++built;
        return new QLabel("view");
    };
    QWidget* settings = windows_.open(AppWindowKind::settings, content);
    windows_.close(AppWindowKind::settings);
    EXPECT_EQ(windows_.open(AppWindowKind::settings, content), settings);
    EXPECT_TRUE(settings->isVisible());
    EXPECT_EQ(built, 1);

    QWidget* welcome = windows_.open(AppWindowKind::welcome, content);
    EXPECT_EQ(windows_.open(AppWindowKind::welcome, content), welcome);
    welcome->showMinimized();
    EXPECT_EQ(windows_.open(AppWindowKind::welcome, content), welcome);
    EXPECT_EQ(built, 2);
    windows_.close(AppWindowKind::welcome);
    EXPECT_NE(windows_.open(AppWindowKind::welcome, content), nullptr);
    EXPECT_EQ(built, 3);

    QPointer<QWidget> practice = windows_.open(AppWindowKind::practice, content);
    EXPECT_EQ(practice->windowTitle(), "Orvane Practice");
    QWidget* again = windows_.open(AppWindowKind::practice, content);
    EXPECT_EQ(built, 5);
    EXPECT_TRUE(again->isVisible());
    // The replaced window goes once control is back in the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(practice.isNull());
}

TEST_F(AppWindowsTest, ASettingsWindowLeftClosedGoesAndTheNextOpenBuildsItAgainWhileTheLabStays) {
    AppWindows windows(nullptr, 0);
    int built = 0;
    const auto content = [&] {
        ++built;
        return new QLabel("view");
    };
    QPointer<QWidget> settings = windows.open(AppWindowKind::settings, content);
    QPointer<QWidget> lab = windows.open(AppWindowKind::feelLab, content);
    windows.close(AppWindowKind::settings);
    windows.close(AppWindowKind::feelLab);
    for (int pass = 0; pass < 50 && settings; ++pass) QCoreApplication::processEvents();
    EXPECT_TRUE(settings.isNull());
    EXPECT_EQ(windows.window(AppWindowKind::settings), nullptr);
    ASSERT_FALSE(lab.isNull());

    QWidget* again = windows.open(AppWindowKind::settings, content);
    EXPECT_EQ(built, 3);
    EXPECT_TRUE(again->isVisible());
    EXPECT_EQ(again->windowTitle(), "Orvane Settings");
    EXPECT_EQ(windows.open(AppWindowKind::feelLab, content), lab.data());
}

TEST_F(AppWindowsTest, TheLabWindowIsFittedIntoItsScreen) {
    const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget* lab = windows_.open(AppWindowKind::feelLab);
    EXPECT_TRUE(visible.contains(lab->frameGeometry()));
    EXPECT_EQ(lab->width(), 780);
    lab->move(visible.right() - 10, visible.top());
    windows_.open(AppWindowKind::feelLab);
    EXPECT_TRUE(visible.contains(lab->frameGeometry()));
}

TEST_F(AppWindowsTest, TheSettingsWindowOpensWhereAnEarlierRunLeftItUnlessThatFrameCannotBeUsed) {
    const auto preferences = std::make_shared<sim::SimPreferences>();
    const std::string key = "orvane.windowFrame.OrvaneSettings";
    QRect centred;
    {
        AppWindows run(preferences);
        QWidget* window = run.open(AppWindowKind::settings);
        centred = window->geometry();
        window->setGeometry(30, 40, 900, 600);
        run.close(AppWindowKind::settings);
        EXPECT_EQ(preferences->value(key), nlohmann::json("30 40 900 600"));
        // Another window leaves it alone.
        run.open(AppWindowKind::welcome);
        run.close(AppWindowKind::welcome);
    }
    EXPECT_EQ(preferences->value(key), nlohmann::json("30 40 900 600"));
    {
        AppWindows nextRun(preferences);
        EXPECT_EQ(nextRun.open(AppWindowKind::settings)->geometry(), QRect(30, 40, 900, 600));
    }
    // Kept on a 1920x1080 screen, the frame is fitted to this smaller one, title bar and borders on screen.
    {
        preferences->set(key, "600 150 1200 860");
        AppWindows nextRun(preferences);
        QWidget* window = nextRun.open(AppWindowKind::settings);
        const QRect visible = window->screen()->availableGeometry();
        ASSERT_EQ(visible, QRect(0, 0, 1280, 720));
        EXPECT_EQ(window->geometry(), QRect(72, 40, 1200, 672));
        EXPECT_TRUE(visible.contains(window->frameGeometry()));
    }
    for (const char* saved : {"30 40 900", "30 40 -900 600", "9000 9000 900 600"}) {
        preferences->set(key, saved);
        AppWindows nextRun(preferences);
        EXPECT_EQ(nextRun.open(AppWindowKind::settings)->geometry(), centred) << saved;
    }
}

} // namespace
} // namespace orvane
