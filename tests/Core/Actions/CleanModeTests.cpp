/*
 * Checks the mode that swallows keyboard and pointer input for thirty seconds, and the notice that
 * tells the user how to leave it. Starting takes the input capture, shows the notice and reports
 * through onChange; the timer, the unlock chord, a call to stop or the loss of the capture ends
 * the run and reports again. Time is simulated: advance moves the clock, and runDue runs what has
 * been posted so far.
 */
#include "Base/Support/Log.hpp"
#include "Core/Actions/CleanMode.hpp"
#include "Platform/EventTap.hpp"
#include "Platform/Sim/SimPlatform.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using namespace event_flags;

struct CleanModeTests : ::testing::Test {
    sim::SimPlatform sim;
    // Shared between the mode and the tests, so a test can show another notice in the same place
    // while the mode is on.
    std::shared_ptr<UtilityNotice> notice = std::make_shared<UtilityNotice>(sim.notice, sim.scheduler);
    CleanMode clean{sim.inputCapture, sim.scheduler, notice};
    // Counts both directions: a run that starts and ends adds 2.
    int changes = 0;

    void SetUp() override {
        clean.onChange = [this] { ++changes; };
    }
    // True means the key went through to the apps, false that the capture swallowed it.
    bool key(std::uint16_t code, std::uint64_t flags, bool down = true) {
        return sim.inputCapture->pressKey(CapturedKey{code, flags, down});
    }
};

TEST_F(CleanModeTests, SwallowsInputAndShowsTheNoticeForThirtySeconds) {
    ASSERT_TRUE(clean.start());
    EXPECT_TRUE(clean.isOn());
    EXPECT_EQ(changes, 1);
    ASSERT_TRUE(sim.notice->current());
    EXPECT_EQ(sim.notice->current()->text, "Clean Mode · Ctrl+Alt+Return to unlock · Ends in 30 seconds");
    EXPECT_FALSE(key(0, 0));
    EXPECT_FALSE(sim.inputCapture->pressButton(0, true));

    sim.scheduler->advance(29.9);
    EXPECT_TRUE(clean.isOn());
    sim.scheduler->advance(0.1);
    EXPECT_FALSE(clean.isOn());
    EXPECT_FALSE(sim.inputCapture->isCapturing());
    EXPECT_FALSE(sim.notice->current());
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(key(0, 0)); // typing reaches apps again
}

TEST_F(CleanModeTests, UnlockChordEndsItOnTheNextLoopTurn) {
    struct Case {
        std::uint16_t key;
        std::uint64_t flags;
        bool unlocks;
    };
    // Key codes 36 and 76 both work, but control and option must be held together; either one
    // alone isn't enough.
    const Case cases[] = {
        {36, control | option, true},
        {76, control | option, true},
        {36, control | option | shift | command, true}, // other modifiers may be held too
        {36, control, false},
        {36, option, false},
        {0, control | option, false},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(clean.start());
        EXPECT_FALSE(key(c.key, c.flags)) << c.key; // swallowed, the unlocking one included
        EXPECT_TRUE(clean.isOn()) << "still inside the grab's own handler";
        // The chord only posts the ending, so it shows after runDue. Ending at once would take the
        // capture down while its handler is still running.
        sim.scheduler->runDue();
        EXPECT_EQ(clean.isOn(), !c.unlocks) << c.key << " " << c.flags;
        // Resets the rows that didn't unlock; after an unlock the mode is already off and this
        // does nothing.
        clean.stop();
    }
    // The key up of the chord alone does nothing.
    ASSERT_TRUE(clean.start());
    key(36, control | option, false);
    sim.scheduler->runDue();
    EXPECT_TRUE(clean.isOn());
}

TEST_F(CleanModeTests, StartingAgainRestartsTheTimeAndAnOldUnlockCannotEndTheNewRun) {
    ASSERT_TRUE(clean.start());
    sim.scheduler->advance(20);
    key(36, control | option); // unlock posted for the first run …
    ASSERT_TRUE(clean.start()); // … which a restart ends first
    EXPECT_EQ(changes, 3);      // on, off, on
    sim.scheduler->runDue();
    EXPECT_TRUE(clean.isOn());
    // 49 seconds after the first start but 29 after the second: the first run's timer, due at 30,
    // must have been cancelled by the restart.
    sim.scheduler->advance(29);
    EXPECT_TRUE(clean.isOn());
    sim.scheduler->advance(1);
    EXPECT_FALSE(clean.isOn());
    clean.stop(); // while off: no change
    EXPECT_EQ(changes, 4);
}

TEST_F(CleanModeTests, KeyboardHeldElsewhereRefusesAndPointerHeldElsewhereStillEndsOnTime) {
    // The first flag holds the keyboard, the second the pointer. Without the keyboard the start is
    // refused and leaves no capture, notice or change behind; without the pointer it goes ahead
    // and only logs.
    sim.inputCapture->holdElsewhere(true, false);
    EXPECT_FALSE(clean.start());
    EXPECT_FALSE(sim.inputCapture->isCapturing());
    EXPECT_FALSE(sim.notice->current());
    EXPECT_EQ(changes, 0);

    ScopedLogCapture log;
    sim.inputCapture->holdElsewhere(false, true);
    ASSERT_TRUE(clean.start());
    EXPECT_TRUE(log.contains("couldn't take the pointer"));
    sim.scheduler->advance(30);
    EXPECT_FALSE(clean.isOn());
    EXPECT_FALSE(sim.inputCapture->isCapturing());
}

TEST_F(CleanModeTests, EndsAsSoonAsTheSystemTakesItsGrabAway) {
    ASSERT_TRUE(clean.start());
    sim.scheduler->advance(5);
    sim.inputCapture->loseCapture();
    EXPECT_FALSE(clean.isOn());
    EXPECT_FALSE(sim.notice->current());
    EXPECT_EQ(changes, 2) << "the triggers run again";
    // Reaches 30 seconds after the start, when a leftover timer would have fired and reported a
    // third change.
    sim.scheduler->advance(25);
    EXPECT_EQ(changes, 2) << "its timer went with it";

    // Once it is off, a Ring's capture losing its grab is none of its business.
    auto ring = sim.inputCapture->capture([](const CapturedKey&) { return true; }, nullptr);
    sim.inputCapture->loseCapture();
    EXPECT_EQ(changes, 2);
}

TEST_F(CleanModeTests, EndingHidesAFailureNoticeShownMeanwhile) {
    ASSERT_TRUE(clean.start());
    // This replaces the mode's own notice, which doesn't come back when the two seconds are over.
    // Stopping later hides whatever is shown at that moment, even if the mode didn't show it.
    notice->show("Couldn't open the link", std::nullopt, 2);
    sim.scheduler->advance(2);
    EXPECT_FALSE(sim.notice->current());
    notice->show("Couldn't open the link", std::nullopt, 2);
    clean.stop();
    EXPECT_FALSE(sim.notice->current());
}

TEST(UtilityNoticeTests, ASecondNoticeReplacesTheFirstAndOutlivesItsTimer) {
    sim::SimPlatform sim;
    UtilityNotice notice(sim.notice, sim.scheduler);
    notice.show("First", std::nullopt, 2);
    sim.scheduler->advance(1.5);
    notice.show("Copied #FF0000", Rgb{1, 0, 0}, 2);
    // Now at 2.5 seconds: the first notice was due to go at 2, the second at 3.5. The old timer
    // must not hide the newer notice.
    sim.scheduler->advance(1); // the first one's time is up
    ASSERT_TRUE(sim.notice->current());
    EXPECT_EQ(sim.notice->current()->text, "Copied #FF0000");
    EXPECT_EQ(sim.notice->current()->swatch, (Rgb{1, 0, 0}));
    sim.scheduler->advance(1);
    EXPECT_FALSE(sim.notice->current());
    EXPECT_FALSE(notice.isShowing());

    UtilityNotice nowhere(nullptr, sim.scheduler); // no display
    nowhere.show("Lost", std::nullopt, 2);
    EXPECT_FALSE(nowhere.isShowing());
}

} // namespace
} // namespace orvane
