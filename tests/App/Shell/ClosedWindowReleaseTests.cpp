#include "App/Shell/ClosedWindowRelease.hpp"
#include "App/Shell/QtTestApplication.hpp"

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <QWindow>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace orvane {
namespace {

// Lets the release's timer (no delay here) run if it was started.
void releaseRuns(const QWidget& window) {
    for (int pass = 0; pass < 50 && window.windowHandle(); ++pass) QCoreApplication::processEvents();
}

TEST(ClosedWindowReleaseTest, OnlyAWindowLeftClosedGivesUpItsBackingStore) {
    testing::ensureQtApplication();
    struct Case {
        const char* name;
        std::function<void(QWidget&)> after;
        bool released;
    };
    const Case cases[] = {
        {"closed", [](QWidget& w) { w.close(); }, true},
        {"closed and shown again at once",
         [](QWidget& w) {
             w.close();
             w.show();
         },
         false},
        {"minimized", [](QWidget& w) { w.showMinimized(); }, false},
    };
    for (const auto& c : cases) {
        QWidget window;
        new ClosedWindowRelease(window, 0);
        window.show();
        const QWindow* shown = window.windowHandle();
        c.after(window);
        releaseRuns(window);
        EXPECT_EQ(window.windowHandle(), c.released ? nullptr : shown) << c.name;
    }
}

TEST(ClosedWindowReleaseTest, AReleasedWindowShowsAgainWithItsContentWhereItWas) {
    testing::ensureQtApplication();
    QWidget window;
    auto* label = new QLabel("content");
    (new QVBoxLayout(&window))->addWidget(label);
    new ClosedWindowRelease(window, 0);
    window.setGeometry(40, 50, 400, 300);
    window.show();
    window.close();
    releaseRuns(window);
    ASSERT_EQ(window.windowHandle(), nullptr);

    window.show();
    EXPECT_TRUE(window.isVisible());
    EXPECT_NE(window.windowHandle(), nullptr);
    EXPECT_EQ(window.geometry(), QRect(40, 50, 400, 300));
    EXPECT_TRUE(label->isVisible());
    EXPECT_FALSE(window.grab().isNull());
}

TEST(ClosedWindowReleaseTest, ADiscardedWindowGoesWholeOnlyWhenLeftClosedAndHoldingNoInput) {
    testing::ensureQtApplication();
    struct Case {
        const char* name;
        int delay;
        std::function<void(QWidget&)> after;
        bool holdsInput;
        bool gone;
        // Whatever it gives back, the pictures kept for windows go with it.
        bool forgetsPictures;
    };
    const auto close = [](QWidget& w) { w.close(); };
    std::unique_ptr<QDialog> fileChooser;
    const Case cases[] = {
        {"closed", 0, close, false, true, true},
        {"closed, holding input", 0, close, true, false, true},
        {"closed and shown again before the moment is up", 3'600'000,
         [](QWidget& w) {
             w.close();
             w.show();
         },
         false, false, false},
        {"closed with a dialog of its own still up", 0,
         [](QWidget& w) {
             (new QWidget(&w, Qt::Dialog))->show();
             w.close();
         },
         false, false, true},
        {"closed while a dialog of the program waits for an answer", 0,
         [&](QWidget& w) {
             fileChooser = std::make_unique<QDialog>();
             fileChooser->show();
             w.close();
         },
         false, false, true},
    };
    for (const auto& c : cases) {
        QPointer<QWidget> window = new QWidget;
        (new QVBoxLayout(window))->addWidget(new QLabel("content"));
        bool forgotten = false;
        new ClosedWindowRelease(*window, c.delay, ClosedWindowRelease::Release::wholeWindow,
                                {[&c](const QWidget&) { return c.holdsInput; }, [&forgotten] { forgotten = true; }});
        window->show();
        c.after(*window);
        for (int pass = 0; pass < 50 && !forgotten; ++pass) QCoreApplication::processEvents();
        EXPECT_EQ(window.isNull(), c.gone) << c.name;
        EXPECT_EQ(forgotten, c.forgetsPictures) << c.name;
        delete window.data();
        fileChooser.reset();
    }
}

} // namespace
} // namespace orvane
