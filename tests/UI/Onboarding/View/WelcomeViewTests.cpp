/*
 * Checks the whole welcome window: keys and clicks go in through its widgets, and what comes out
 * is read from the flow, the footer, the stored settings, the motions and the drawn pixels. The
 * bed's clock moves only in w.run, so a value read right after a click is that of a motion's
 * start, and one read after a long run is its resting place. Tests of the pills and the hero send
 * mouse events straight to the widget, and drawing tests grab the window as a picture. Several
 * tests also check that the frame clocks pause once nothing moves.
 */
#include "UI/Brand/OrvaneAccent.hpp"
#include "UI/Onboarding/WelcomeHero.hpp"
#include "UI/Onboarding/WelcomePage.hpp"
#include "UI/Onboarding/WelcomePageArea.hpp"
#include "UI/Onboarding/WelcomeProgressRow.hpp"
#include "UI/Onboarding/View/WelcomeViewBed.hpp"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMouseEvent>
#include <QTest>

namespace orvane {
namespace {

using test::WelcomeViewBed;

// Sends the press straight to the widget and returns once it is handled, so results can be checked
// on the next line. The point is in the widget's own coordinates.
void pressAt(QWidget& widget, QPointF at) {
    QMouseEvent press(QEvent::MouseButtonPress, at, widget.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &press);
}

// Separate from the press so that a test can let go somewhere else. No button is held any more in
// a release, hence NoButton for the state.
void releaseAt(QWidget& widget, QPointF at) {
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &release);
}

void clickAt(QWidget& widget, QPointF at) {
    pressAt(widget, at);
    releaseAt(widget, at);
}

TEST(WelcomeView, ReturnWalksTheWholeFlowAndFinishingCompletesOnboardingOnceAndCloses) {
    WelcomeViewBed w;
    EXPECT_EQ(w.view->progress().accessibleName(), "Step 1 of 7");
    EXPECT_EQ(w.footer(), (std::vector<std::string>{"Skip to Practice", "Start Spin & Flick (prominent)"}));
    // The settings file on the simulated file system, where both the number of writes and the
    // content can be read.
    const auto settingsFile = w.bed.state->store().directory() / "settings.json";
    // Writes out what is still waiting, so that the count taken next holds only earlier writes and
    // the later difference is due to finishing.
    w.bed.state->store().flush();
    const int writesBefore = w.bed.sim.fileSystem->writeCount(settingsFile);

    std::vector<std::string> pages;
    for (int press = 0; press < 6; ++press) {
        QTest::keyClick(&w.window, Qt::Key_Return);
        // A second is enough for the page change to come to rest before the next key.
        w.run(1);
        pages.push_back(w.view->page()->accessibleName().toStdString());
    }
    EXPECT_EQ(w.view->flow().step(), WelcomeStep::tour);
    EXPECT_EQ(w.view->progress().accessibleName(), "Step 7 of 7");
    EXPECT_EQ(pages.back(), "Make the Ring yours");
    EXPECT_EQ(w.footer(), (std::vector<std::string>{"Back", "Open Ring Editor", "Finish (prominent)"}));
    EXPECT_EQ(w.bed.sim.haptics->taps().size(), 6u) << "one detent for each step";

    w.button("Open Ring Editor")->click();
    EXPECT_EQ(w.log, std::vector<std::string>{"openSettings"});
    EXPECT_FALSE(w.bed.state->settings().onboardingCompleted);

    QTest::keyClick(&w.window, Qt::Key_Return);
    // Finish is pressed again after Return has already finished the flow: neither a second close
    // nor a second write may follow.
    w.button("Finish")->click();
    w.bed.state->store().flush();
    EXPECT_EQ(w.log, (std::vector<std::string>{"openSettings", "close"}));
    EXPECT_TRUE(w.bed.state->settings().onboardingCompleted);
    // One write in all between the two flushes, though the user walked through every step and
    // finished twice.
    EXPECT_EQ(w.bed.sim.fileSystem->writeCount(settingsFile), writesBefore + 1);
    const auto stored = w.bed.sim.fileSystem->contents(settingsFile);
    ASSERT_TRUE(stored);
    EXPECT_NE(stored->find("\"onboardingCompleted\": true"), std::string::npos) << *stored;
}

TEST(WelcomeView, AnEarlierPillGoesBackWithThePageComingFromTheLeftAndLaterPillsTakeNoClick) {
    WelcomeViewBed w(WelcomeStep::firstTask);
    WelcomeProgressRow& pills = w.view->progress();
    EXPECT_EQ(pills.accessibleName(), "Step 5 of 7");
    EXPECT_EQ(pills.focusPolicy(), Qt::NoFocus);

    // Neither the later pill nor the current one may react, so the flow stays at firstTask.
    clickAt(pills, pills.pillRect(WelcomeStep::tour).center());
    clickAt(pills, pills.pillRect(WelcomeStep::firstTask).center());
    EXPECT_EQ(w.view->flow().step(), WelcomeStep::firstTask);
    // A pill takes a click begun and let go on it: a press alone, or one let go on another pill, goes nowhere.
    pressAt(pills, pills.pillRect(WelcomeStep::welcome).center());
    EXPECT_EQ(w.view->flow().step(), WelcomeStep::firstTask);
    releaseAt(pills, pills.pillRect(WelcomeStep::practice).center());
    EXPECT_EQ(w.view->flow().step(), WelcomeStep::firstTask);
    // The reverse case: the release is on a pill that could be chosen, but the press began on the
    // current one.
    pressAt(pills, pills.pillRect(WelcomeStep::firstTask).center());
    releaseAt(pills, pills.pillRect(WelcomeStep::welcome).center());
    EXPECT_EQ(w.view->flow().step(), WelcomeStep::firstTask);

    clickAt(pills, pills.pillRect(WelcomeStep::game).center());
    EXPECT_EQ(w.view->flow().step(), WelcomeStep::game);
    const WelcomePageTransition& swap = w.view->pageArea().transition();
    EXPECT_TRUE(swap.isRunning());
    // Still at the start, as no frame has run: going back, the page comes in from the left, at
    // -26.
    EXPECT_DOUBLE_EQ(swap.entering().offsetX, -26);
    EXPECT_FALSE(w.frames().isPaused());

    // Halfway, the marker is on its way to the second pill.
    w.run(0.05);
    const double marker = pills.motion().markerLeft();
    EXPECT_GT(marker, pills.motion().left(1));
    // The marker set out from position 4, at 4 × 13 = 52, and is bound for position 1, at 13.
    EXPECT_LT(marker, 4 * 13);
    w.run(2);
    EXPECT_FALSE(swap.isRunning());
    // The old page leaves to the right, opposite to the side the new one came from.
    EXPECT_NEAR(swap.leaving().offsetX, 16.9, 1e-9);
    EXPECT_NEAR(pills.motion().markerLeft(), 13, 0.01);
    EXPECT_TRUE(w.frames().isPaused()) << "no frames once everything rests";
    EXPECT_EQ(pills.accessibleName(), "Step 2 of 7");
}

TEST(WelcomeView, UnderReduceMotionStepsCrossFadeAndTheMarkerJumps) {
    WelcomeViewBed w(WelcomeStep::practice);
    // Turned on after the window was built, so the view has to go by the setting as it is when the
    // step changes.
    w.bed.sim.accessibility->set({true, false});
    w.button("Back")->click();
    const WelcomePageTransition& swap = w.view->pageArea().transition();
    // Only the opacity starts away from its end value; scale and offset are already at rest, so
    // nothing slides or grows.
    EXPECT_EQ(swap.entering(), (WelcomePageTransition::Look{0, 1, 0}));
    EXPECT_DOUBLE_EQ(w.view->progress().motion().markerLeft(), 13);
    // Just longer than the 0.14 s the cross-fade takes.
    w.run(0.15);
    EXPECT_FALSE(swap.isRunning());
}

TEST(WelcomeView, TheGameStepShowsTheGamesViewWhoseWinAndDoneDriveTheFooter) {
    // Declared before the bed so that they outlive it: the page factory holds references to them.
    // They keep the callbacks the view hands to the game, and calling them plays the game's part.
    std::function<void()> won;
    std::function<void()> done;
    int built = 0;
    WelcomeViewBed w(WelcomeStep::game, false, [&](const WelcomeView::GamePage& page) -> QWidget* {
        ++built;
        won = page.onComplete;
        done = page.onDone;
        return new QLabel(QStringLiteral("game"));
    });
    EXPECT_EQ(built, 1);
    EXPECT_EQ(w.footer(), (std::vector<std::string>{"Back", "Skip to Practice", "Continue"}));
    // A win changes only the footer; the step stays until the game reports that it is done.
    won();
    w.run(0.1);
    EXPECT_EQ(w.footer(), (std::vector<std::string>{"Back", "Continue (prominent)"}));
    done();
    EXPECT_EQ(w.view->flow().step(), WelcomeStep::practice);
    w.run(1);
    EXPECT_EQ(w.view->page()->accessibleName(), "") << "the practice surface";
}

TEST(WelcomeView, AClosedWindowLeavesNoFrameClockRunning) {
    WelcomeViewBed w;
    // Starts a page change and runs no frames, so the window closes in the middle of a motion.
    w.button("Start Spin & Flick")->click();
    EXPECT_FALSE(w.frames().isPaused());
    w.window.close();
    EXPECT_TRUE(w.frames().isPaused());
    EXPECT_FALSE(w.view->pageArea().transition().isRunning());
    // Covers the clocks made for the pages' own widgets too, not just the window's.
    for (const auto& clock : w.clocks) EXPECT_TRUE(clock->isPaused());
}

// Every step in both schemes, drawn once its motion rests; with ORVANE_RENDER_DIR set each is kept as a picture.
// Every page lies on the window's background: its band of tint runs on from the pills into the page, as on the
// first page, with no edge where the page begins.
TEST(WelcomeView, EveryStepDrawsItsPageWithTheMarkerOnItsPillInBothSchemes) {
    for (const bool dark : {false, true}) {
        // Kept for each scheme on its own, since the background differs between dark and light;
        // the welcome step, at position 0, fills it.
        std::vector<QRgb> firstBand;
        for (int position = 0; position < WelcomeFlow::stepCount; ++position) {
            const WelcomeStep step = *WelcomeFlow::stepAt(position);
            SCOPED_TRACE(std::string(rawValue(step)) + (dark ? " dark" : " light"));
            WelcomeViewBed w(step, dark);
            w.run(1);
            const QImage picture = w.window.grab().toImage();
            WelcomeProgressRow& pills = w.view->progress();
            // The pill's centre in window coordinates, well inside the marker once it rests there.
            const QPoint marker = pills.mapTo(&w.window, pills.pillRect(step).center().toPoint());
            const QColor accent = OrvaneAccent::color(dark);
            const QColor drawn = picture.pixelColor(marker);
            // The differences in red and green are added up and must stay below 24, which leaves
            // room for slight blending.
            EXPECT_LT(std::abs(drawn.red() - accent.red()) + std::abs(drawn.green() - accent.green()), 24)
                << drawn.name().toStdString();
            // Down the window's left edge, clear of every page's content.
            std::vector<QRgb> band;
            const int pageTop = w.view->page()->mapTo(&w.window, QPoint(0, 0)).y();
            // Takes 126 pixels at x = 4, from 6 above the page's top to 119 below it, so an edge
            // where the page begins would show up as a difference from the first page.
            for (int y = pageTop - 6; y < pageTop + 120; ++y) band.push_back(picture.pixel(4, y));
            if (firstBand.empty()) firstBand = band;
            EXPECT_EQ(band, firstBand);
            w.save(std::string("welcome-") + std::string(rawValue(step)) + (dark ? "-dark" : "-light"));
        }
    }
}

TEST(WelcomeHero, OnlyTheMascotTurnsTheRingAndTheLitIconComesToTheArc) {
    WelcomeViewBed w(WelcomeStep::welcome, true);
    w.run(1);
    auto* page = dynamic_cast<WelcomePage*>(w.view->page());
    ASSERT_NE(page, nullptr);
    WelcomeHero& hero = page->hero();
    EXPECT_EQ(hero.mascot().focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(hero.mascot().accessibleName(), "Wubbet. Click to turn one detent");

    // The ring body, the icons and the hub take no click.
    const QPointF centre = QRectF(hero.rect()).center();
    // Points measured from the ring's centre: the icon at 12 o'clock, 82 above it, then one to the
    // right and one below.
    for (const QPointF at : {centre + QPointF(0, -82), centre + QPointF(100, 0), centre + QPointF(0, 45)}) {
        QMouseEvent press(QEvent::MouseButtonPress, at, hero.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        // A press sent by hand is not passed down to the child under the point, so the child is
        // looked up first and the hero itself is used where there is none.
        QCoreApplication::sendEvent(hero.childAt(at.toPoint()) ? hero.childAt(at.toPoint()) : &hero, &press);
    }
    EXPECT_EQ(hero.model().detent(), 0);

    // How much of the icon at 12 o'clock is drawn in the accent.
    const auto accentAtTop = [&] {
        const QImage picture = hero.grab().toImage();
        const QColor accent = OrvaneAccent::color(true);
        const QPoint top = (centre + QPointF(0, -82)).toPoint();
        int count = 0;
        for (int y = top.y() - 10; y <= top.y() + 10; ++y) {
            for (int x = top.x() - 10; x <= top.x() + 10; ++x) {
                // The picture can have more pixels than the widget has units on a scaled display,
                // so each point is converted by the ratio of the two sizes.
                const QColor c = picture.pixelColor(x * picture.width() / hero.width(), y * picture.height() / hero.height());
                count += std::abs(c.red() - accent.red()) + std::abs(c.green() - accent.green()) < 40 ? 1 : 0;
            }
        }
        return count;
    };
    QTest::mouseClick(&hero.mascot(), Qt::LeftButton);
    EXPECT_EQ(hero.model().detent(), 1);
    // Two short runs of 0.04 s stop the turn part way, where the ring must lie between 0 and 45
    // degrees.
    w.run(0.04);
    w.save("welcome-hero-turning-1");
    w.run(0.04);
    w.save("welcome-hero-turning-2");
    EXPECT_GT(hero.model().ringDegrees(), 0);
    EXPECT_LT(hero.model().ringDegrees(), 45);
    w.run(1);
    EXPECT_EQ(hero.model().ringDegrees(), 45);
    w.save("welcome-hero-turned");
    // The icon covers only part of the square, so more than 20 of the 441 pixels is enough to tell
    // that it is lit.
    EXPECT_GT(accentAtTop(), 20) << "the lock is lit under the arc";
    EXPECT_TRUE(w.frames().isPaused());
}

} // namespace
} // namespace orvane
