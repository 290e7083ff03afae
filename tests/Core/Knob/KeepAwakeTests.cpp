/*
 * Checks a Knob that keeps the computer from going idle. Position 0 is off, 1, 2 and 3 last 15, 30
 * and 60 minutes, and 6 lasts until stopped. Turning has no effect; commit() asks the inhibitor
 * for a hold, and once it is granted the index changes and a timed choice expires through the
 * scheduler. The answer may arrive after commit() has returned, so a refusal is also reported
 * through detail(). Pressing, stopping or committing 0 releases the hold.
 */
#include "Core/Knob/KeepAwake.hpp"

#include "Platform/Sim/SimPlatform.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace orvane {
namespace {

using Names = std::vector<std::string>;

class KeepAwakeTest : public ::testing::Test {
protected:
    KeepAwakeTest() {
        keepAwake.onChange = [this] { ++changes; };
    }
    // The scheduler counts in seconds.
    void advanceMinutes(double minutes) { sim.scheduler->advance(minutes * 60); }

    sim::SimPlatform sim;
    sim::SimIdleInhibitor& inhibitor = *sim.idleInhibitor;
    // Declared after sim, so it is destroyed first and can still release its hold and timer.
    KeepAwake keepAwake{sim.idleInhibitor, sim.scheduler};
    int changes = 0;
};

TEST_F(KeepAwakeTest, ATimedChoiceHoldsOffIdleUntilItsTimeIsUp) {
    EXPECT_TRUE(keepAwake.write(2).has_value()); // turning changes nothing
    EXPECT_TRUE(inhibitor.heldNames().empty());
    EXPECT_TRUE(keepAwake.commit(2));
    EXPECT_EQ(inhibitor.heldNames(), Names{"Orvane Keep Awake"});
    EXPECT_EQ(keepAwake.read({}), KnobReadback::value(2));
    EXPECT_EQ(changes, 1);

    advanceMinutes(29.9);
    EXPECT_EQ(inhibitor.heldNames().size(), 1u);
    advanceMinutes(0.1);
    EXPECT_TRUE(inhibitor.heldNames().empty());
    EXPECT_EQ(keepAwake.index().get(), 0);
    EXPECT_EQ(changes, 2);
}

TEST_F(KeepAwakeTest, CommitsPickTheNearestDetentAndRefuseTheRest) {
    struct Case {
        double value;
        bool accepted;
        int index;
    };
    // The range is checked before rounding: 6.4 would round to 6 but is already past the last
    // position, so it is refused. 5.6 rounds to 6 and 0.4 to 0, which is off and holds nothing.
    for (const auto& c : std::vector<Case>{{5.6, true, 6},
                                           {0.4, true, 0},
                                           {6.4, false, 3},
                                           {7, false, 3},
                                           {-1, false, 3},
                                           {std::numeric_limits<double>::quiet_NaN(), false, 3}}) {
        // Each case starts from a running choice, so a refused value must be seen to leave
        // position 3 in force.
        ASSERT_TRUE(keepAwake.commit(3));
        EXPECT_EQ(keepAwake.commit(c.value), c.accepted) << c.value;
        EXPECT_EQ(keepAwake.index().get(), c.index) << c.value;
        EXPECT_EQ(inhibitor.heldNames().size(), c.index == 0 ? 0u : 1u) << c.value;
    }
}

TEST_F(KeepAwakeTest, ANewChoiceTakesItsHoldBeforeDroppingTheOldOneAndRestartsTheTime) {
    keepAwake.commit(1);
    advanceMinutes(10);
    keepAwake.commit(3);
    EXPECT_EQ(inhibitor.grantedCount(), 2);
    // One hold was still there when the second was granted. Releasing first would leave a gap in
    // which the computer could go idle.
    EXPECT_EQ(inhibitor.heldBeforeLastGrant(), 1u);
    EXPECT_EQ(inhibitor.heldNames().size(), 1u);
    advanceMinutes(10); // the first choice's 15 minutes pass without effect
    EXPECT_EQ(keepAwake.index().get(), 3);
    // The second choice began at minute 10, so 10 and 50 minutes more complete its 60.
    advanceMinutes(50);
    EXPECT_EQ(keepAwake.index().get(), 0);
    EXPECT_TRUE(inhibitor.heldNames().empty());
}

TEST_F(KeepAwakeTest, ARefusedHoldKeepsWhatRuns) {
    keepAwake.commit(6);
    inhibitor.setRefusing(true);
    EXPECT_FALSE(keepAwake.commit(1));
    EXPECT_EQ(keepAwake.index().get(), 6);
    EXPECT_EQ(inhibitor.heldNames().size(), 1u);
    // The one change is the first commit; a refusal is not announced.
    EXPECT_EQ(changes, 1);
}

// The system answers after commit() has returned, as logind does: a refusal then still reaches the Knob.
TEST_F(KeepAwakeTest, ALateRefusalLeavesTheLevelAsItWasAndTheKnobSaysWhy) {
    inhibitor.setAnsweringLater(true);
    // With a late answer, true means that the request was made, not that it was granted.
    EXPECT_TRUE(keepAwake.commit(2));
    EXPECT_EQ(keepAwake.read({}), KnobReadback::value(0)); // nothing is in force before the answer
    inhibitor.setRefusing(true);
    inhibitor.answerPending();
    EXPECT_EQ(keepAwake.read({}), KnobReadback::value(0));
    EXPECT_EQ(keepAwake.detail(), "Refused");
    EXPECT_EQ(changes, 0);

    inhibitor.setRefusing(false);
    keepAwake.commit(6);
    inhibitor.answerPending();
    EXPECT_EQ(keepAwake.read({}), KnobReadback::value(6));
    EXPECT_EQ(keepAwake.detail(), std::nullopt); // a new choice clears the old refusal

    inhibitor.setRefusing(true);
    keepAwake.commit(1);
    inhibitor.answerPending();
    EXPECT_EQ(keepAwake.index().get(), 6); // what ran keeps running
    EXPECT_EQ(inhibitor.heldNames().size(), 1u);
    EXPECT_EQ(keepAwake.detail(), "Refused");
    keepAwake.press();
    EXPECT_EQ(keepAwake.detail(), std::nullopt);

    // The inhibitor is still refusing here, so an answer that was not dropped would bring
    // "Refused" back.
    keepAwake.commit(3);
    keepAwake.stop(); // an answer to a dropped choice is let go
    inhibitor.answerPending();
    EXPECT_EQ(keepAwake.detail(), std::nullopt);
}

TEST_F(KeepAwakeTest, WithoutKeepAwakeOnTheComputerTheKnobSaysSo) {
    inhibitor.setAvailable(false);
    EXPECT_EQ(keepAwake.read({}), KnobReadback::unavailable("Keep Awake unavailable"));
    // Here the refusal is known at once, so commit() itself returns false and detail() gives the
    // reason too.
    EXPECT_FALSE(keepAwake.commit(1));
    EXPECT_EQ(keepAwake.detail(), "Refused");
}

TEST_F(KeepAwakeTest, UntilStoppedLastsUntilAPressOffOrTheEnd) {
    keepAwake.commit(6);
    // A whole day passes without an expiry, since this position starts no countdown.
    advanceMinutes(24 * 60);
    EXPECT_EQ(inhibitor.heldNames().size(), 1u);
    keepAwake.press();
    EXPECT_TRUE(inhibitor.heldNames().empty());
    EXPECT_EQ(changes, 2);

    keepAwake.commit(6);
    EXPECT_TRUE(keepAwake.commit(0)); // "Off"
    EXPECT_TRUE(inhibitor.heldNames().empty());

    {
        KeepAwake ending(sim.idleInhibitor, sim.scheduler);
        ending.commit(1);
    }
    EXPECT_TRUE(inhibitor.heldNames().empty()); // released with the program
    advanceMinutes(15);                         // and its expiry went with it
}

TEST_F(KeepAwakeTest, StoppingWhileOffChangesNothing) {
    int indexChanges = 0;
    const auto connection = keepAwake.index().observe([&](int) { ++indexChanges; });
    EXPECT_TRUE(keepAwake.commit(0));
    keepAwake.stop();
    // Turning put nothing into force, so there is nothing for a restore to undo, and it must not
    // start a hold.
    keepAwake.restore(4);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(indexChanges, 0);
    EXPECT_EQ(inhibitor.grantedCount(), 0);
}

} // namespace
} // namespace orvane
