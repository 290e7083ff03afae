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
        // The fonts go only once nothing of the program shows, and the Ring's are loaded again.
        bool loadsRingFonts;
    };
    const auto close = [](QWidget& w) { w.close(); };
    std::unique_ptr<QDialog> fileChooser;
    const Case cases[] = {
        {"closed", 0, close, false, true, true, true},
        {"closed, holding input", 0, close, true, false, true, true},
        {"closed and shown again before the moment is up", 3'600'000,
         [](QWidget& w) {
             w.close();
             w.show();
         },
         false, false, false, false},
        {"closed with a dialog of its own still up", 0,
         [](QWidget& w) {
             (new QWidget(&w, Qt::Dialog))->show();
             w.close();
         },
         false, false, true, false},
        {"closed while a dialog of the program waits for an answer", 0,
         [&](QWidget& w) {
             fileChooser = std::make_unique<QDialog>();
             fileChooser->show();
             w.close();
         },
         false, false, true, false},
    };
    for (const auto& c : cases) {
        QPointer<QWidget> window = new QWidget;
        (new QVBoxLayout(window))->addWidget(new QLabel("content"));
        bool forgotten = false;
        bool ringFontsLoaded = false;
        new ClosedWindowRelease(*window, c.delay, ClosedWindowRelease::Release::wholeWindow,
                                {[&c](const QWidget&) { return c.holdsInput; }, [&forgotten] { forgotten = true; },
                                 [&ringFontsLoaded] { ringFontsLoaded = true; }});
        window->show();
        c.after(*window);
        for (int pass = 0; pass < 50 && !forgotten; ++pass) QCoreApplication::processEvents();
        EXPECT_EQ(window.isNull(), c.gone) << c.name;
        EXPECT_EQ(forgotten, c.forgetsPictures) << c.name;
        EXPECT_EQ(ringFontsLoaded, c.loadsRingFonts) << c.name;
        delete window.data();
        fileChooser.reset();
    }
}

TEST(ClosedWindowReleaseTest, TextDrawsAsBeforeOnceTheFontsAreLetGo) {
    testing::ensureQtApplication();
    // A widget that stays (as the Ring's and the menu's do) and the released window itself, each in a size and
    // weight of its own: both find their fonts again.
    const auto styled = [](QLabel& label, int pixels, QFont::Weight weight) {
        QFont font = label.font();
        font.setPixelSize(pixels);
        font.setWeight(weight);
        label.setFont(font);
        label.adjustSize();
    };
    QLabel staying("Everyday Ring 12:30");
    styled(staying, 17, QFont::DemiBold);
    const QImage stayingBefore = staying.grab().toImage();

    QWidget window;
    auto* label = new QLabel("General \u2014 Appearance");
    styled(*label, 11, QFont::Medium);
    (new QVBoxLayout(&window))->addWidget(label);
    bool ringFontsLoaded = false;
    new ClosedWindowRelease(window, 0, ClosedWindowRelease::Release::backingStore,
                            {nullptr, nullptr, [&] { ringFontsLoaded = true; }});
    window.show();
    const QImage windowBefore = label->grab().toImage();
    window.close();
    releaseRuns(window);
    ASSERT_TRUE(ringFontsLoaded);

    EXPECT_EQ(staying.grab().toImage(), stayingBefore);
    window.show();
    EXPECT_EQ(label->grab().toImage(), windowBefore);
}

} // namespace
} // namespace orvane
