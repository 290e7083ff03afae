#include "UI/Onboarding/Model/SpinAndFlickMotion.hpp"

#include "RunToRest.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using Shown = SpinAndFlickMotion::Shown;

// The page before a run: three grey goals, the first instruction, the start card, a full clock, Ice chosen.
Shown startCard() { return {3, 0, "Flick to Dark Mode and click", false, false, true, "0:45", 0, 5}; }

TEST(SpinAndFlickMotion, AMetGoalWidensItsPillPushesTheNextLineInAndPopsTheCheck) {
    SpinAndFlickMotion motion;
    motion.show(startCard(), false);
    EXPECT_FALSE(motion.advance(0)) << "the first placement jumps";
    EXPECT_DOUBLE_EQ(motion.pillWidth(0), 7);
    EXPECT_DOUBLE_EQ(motion.card(), 1);
    EXPECT_DOUBLE_EQ(motion.swatchRing(0), 1);
    EXPECT_DOUBLE_EQ(motion.goalIn(), 1);
    EXPECT_FALSE(motion.leavingGoal());

    Shown hit = startCard();
    hit.completed = 1;
    hit.goal = "Rest on Volume, then pick 25";
    hit.hit = true;
    hit.card = false;
    motion.show(hit, false);
    motion.advance(1);
    motion.advance(1.05);
    EXPECT_GT(motion.pillWidth(0), 7);
    EXPECT_LT(motion.pillWidth(0), 14);
    EXPECT_GT(motion.pillDone(0), 0);
    EXPECT_EQ(motion.leavingGoal(), "Flick to Dark Mode and click");
    EXPECT_GT(motion.goalIn(), 0);
    EXPECT_LT(motion.goalIn(), 1);
    EXPECT_GT(motion.check(), 0);
    EXPECT_LT(motion.card(), 1);
    EXPECT_GT(motion.cardScale(), SpinAndFlickMotion::cardScaleFrom - 0.01) << "the card shrinks as it fades";
    EXPECT_LT(motion.cardScale(), 1);
    test::runToRest(motion, 1.05);
    EXPECT_DOUBLE_EQ(motion.pillWidth(0), 14);
    EXPECT_DOUBLE_EQ(motion.pillDone(0), 1);
    EXPECT_DOUBLE_EQ(motion.pillWidth(1), 7);
    EXPECT_FALSE(motion.leavingGoal()) << "the old line is gone";
    EXPECT_DOUBLE_EQ(motion.check(), 1);
    EXPECT_DOUBLE_EQ(motion.card(), 0);
}

TEST(SpinAndFlickMotion, TheClockRollsEachNewSecondInAndOut) {
    SpinAndFlickMotion motion;
    motion.show(startCard(), false);
    motion.advance(0);
    Shown later = startCard();
    later.clock = "0:44";
    motion.show(later, false);
    EXPECT_EQ(motion.leavingClock(), "0:45");
    motion.advance(1);
    motion.advance(1 + SpinAndFlickMotion::clockSeconds / 2);
    EXPECT_GT(motion.clockIn(), 0.5) << "eased out: more than half way at half time";
    EXPECT_LT(motion.clockIn(), 1);
    EXPECT_FALSE(motion.advance(1 + SpinAndFlickMotion::clockSeconds));
    EXPECT_FALSE(motion.leavingClock());
    EXPECT_DOUBLE_EQ(motion.clockIn(), 1);
}

// Under Reduce Motion everything jumps but the card, which fades without growing.
TEST(SpinAndFlickMotion, ReduceMotionJumpsAndOnlyFadesTheCard) {
    SpinAndFlickMotion motion;
    motion.show(startCard(), true);
    motion.advance(0);
    Shown won = startCard();
    won.completed = 3;
    won.won = true;
    won.goal = "All three complete!";
    won.clock = "0:21";
    won.palette = 3;
    won.hit = true;
    motion.show(won, true);
    EXPECT_DOUBLE_EQ(motion.pillWidth(2), 14);
    EXPECT_DOUBLE_EQ(motion.pillDone(2), 1);
    EXPECT_FALSE(motion.leavingGoal());
    EXPECT_DOUBLE_EQ(motion.goalIn(), 1);
    EXPECT_DOUBLE_EQ(motion.check(), 1);
    EXPECT_FALSE(motion.leavingClock());
    EXPECT_DOUBLE_EQ(motion.swatchRing(3), 1);
    EXPECT_DOUBLE_EQ(motion.swatchRing(0), 0);

    won.card = false;
    motion.show(won, true);
    motion.advance(1);
    motion.advance(1 + SpinAndFlickMotion::calmCardSeconds / 2);
    EXPECT_GT(motion.card(), 0);
    EXPECT_LT(motion.card(), 1);
    EXPECT_DOUBLE_EQ(motion.cardScale(), 1);
    EXPECT_FALSE(motion.advance(1 + SpinAndFlickMotion::calmCardSeconds));
    EXPECT_DOUBLE_EQ(motion.card(), 0);
}

} // namespace
} // namespace orvane
