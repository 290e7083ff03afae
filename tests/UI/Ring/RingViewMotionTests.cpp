#include "Platform/Sim/SimFrameClock.hpp"
#include "UI/Ring/RingViewModel.hpp"
#include "UI/Ring/RingViewMotion.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace orvane {
namespace {

constexpr double kFrame = 1.0 / 120;

RingViewMotion::Targets arcAt(double fraction) {
    RingViewMotion::Targets targets;
    targets.arcFraction = fraction;
    return targets;
}

// Steps until the motion rests; returns the seconds it took, and the farthest the arc went.
struct Settling {
    double seconds = 0;
    double farthest = 0;
};
Settling runToRest(RingViewMotion& motion, double target = 0) {
    Settling run;
    while (!motion.isResting() && run.seconds < 5) {
        motion.step(kFrame);
        run.seconds += kFrame;
        run.farthest = std::max(run.farthest, motion.arcFraction(target));
    }
    return run;
}

TEST(RingViewMotion, TheValueArcAppearsWhereItIsThenFollowsItsSpring) {
    for (const bool calm : {false, true}) {
        SCOPED_TRACE(calm ? "Reduce Motion" : "full motion");
        RingViewMotion motion;
        motion.setCalm(calm);
        motion.retarget(arcAt(0.2));
        EXPECT_EQ(motion.arcFraction(0.2), 0.2) << "a new arc does not grow from nothing";
        EXPECT_TRUE(motion.isResting());

        motion.retarget(arcAt(0.6));
        EXPECT_EQ(motion.arcFraction(0.6), 0.2) << "the fraction does not jump";
        motion.step(kFrame);
        EXPECT_GT(motion.arcFraction(0.6), 0.2);
        EXPECT_LT(motion.arcFraction(0.6), 0.6);
        const Settling run = runToRest(motion, 0.6);
        EXPECT_EQ(motion.arcFraction(0.6), 0.6);
        // The 0.3 s spring with damping 0.85 overshoots a little and settles in under a second and a half; the calm
        // one of Reduce Motion never overshoots and settles in a fraction of that.
        if (calm) {
            EXPECT_LE(run.farthest, 0.6 + 1e-9);
            EXPECT_LT(run.seconds, 0.3);
        } else {
            EXPECT_GT(run.farthest, 0.6 + 0.001);
            EXPECT_GT(run.seconds, 0.3);
            EXPECT_LT(run.seconds, 1.5);
        }

        motion.retarget({}); // the arc goes, and comes back where it is then
        motion.retarget(arcAt(0.9));
        EXPECT_EQ(motion.arcFraction(0.9), 0.9);
    }
}

TEST(RingViewMotion, LitAndFocusedLooksFadeWithTheShortEaseOut) {
    RingViewMotion motion;
    RingViewMotion::Targets targets;
    targets.slices["slot/a"] = {false, false};
    motion.retarget(targets);
    EXPECT_EQ(motion.lit("slot/a", false), 0);
    EXPECT_EQ(motion.lit("slot/new", true), 1) << "a slice not seen yet shows its look";

    targets.slices["slot/a"] = {true, true};
    targets.slices["slot/b"] = {true, true}; // appears lit: no fade
    motion.retarget(targets);
    EXPECT_EQ(motion.lit("slot/a", true), 0);
    EXPECT_EQ(motion.lit("slot/b", true), 1);
    EXPECT_FALSE(motion.isResting());
    for (int i = 0; i < 6; ++i) motion.step(RingViewMotion::fadeDuration / 12);
    // Half the time: an ease-out is three quarters of the way.
    EXPECT_NEAR(motion.lit("slot/a", true), 0.75, 1e-9);
    EXPECT_NEAR(motion.focused("slot/a", true), 0.75, 1e-9);

    // Turned back halfway, it fades back from where it is.
    targets.slices["slot/a"] = {false, false};
    motion.retarget(targets);
    EXPECT_NEAR(motion.lit("slot/a", false), 0.75, 1e-9);
    for (int i = 0; i < 12; ++i) motion.step(RingViewMotion::fadeDuration / 12);
    EXPECT_NEAR(motion.lit("slot/a", false), 0, 1e-9);
    EXPECT_TRUE(motion.isResting());
}

TEST(RingViewMotion, DigitsRollUpAsTheValueChangesAndCrossFadeWithReduceMotion) {
    for (const bool calm : {false, true}) {
        RingViewMotion motion;
        motion.setCalm(calm);
        RingViewMotion::Targets targets;
        targets.valueText = "40%";
        motion.retarget(targets);
        EXPECT_FALSE(motion.roll()) << "a value that appears does not roll";

        targets.valueText = "45%";
        motion.retarget(targets);
        ASSERT_TRUE(motion.roll());
        EXPECT_EQ(motion.roll()->from, "40%");
        EXPECT_EQ(motion.roll()->progress, 0);
        EXPECT_EQ(motion.roll()->moves, !calm);
        motion.step(kFrame);
        ASSERT_TRUE(motion.roll());
        EXPECT_GT(motion.roll()->progress, 0);
        runToRest(motion);
        EXPECT_FALSE(motion.roll());
    }
}

// The view's motion rides on the Ring's frame clock: a turn of the hub's Knob eases the arc over several frames,
// the frames come while it moves, and the clock pauses once it rests.
TEST(RingViewMotion, ATurnEasesTheArcOnTheFrameClockWhichPausesAtRest) {
    const auto clock = std::make_shared<ManualClock>(10);
    RingPresentation model({}, std::make_shared<ManualScheduler>(*clock), clock);
    const auto frames = std::make_shared<sim::SimFrameClock>();
    model.motion().attach(frames);
    model.begin({}, {});
    double now = 100;
    const auto settle = [&] {
        for (int i = 0; i < 2000 && frames->refresh(now); ++i) now += kFrame;
    };
    const auto fraction = [&] {
        const RingViewModel vm = RingViewModel::make(model, model.motion().frame(), {});
        return vm.hub.valueArc ? vm.hub.valueArc->fraction : -1;
    };
    settle();
    model.send(RingSession::Event::move({0, 100}), model.session().generation()); // the volume Knob at 50
    settle();
    ASSERT_EQ(fraction(), 0.5);
    ASSERT_TRUE(frames->isPaused());

    model.send(RingSession::Event::wheel(1), model.session().generation());
    EXPECT_EQ(fraction(), 0.5) << "the arc has not jumped";
    EXPECT_FALSE(frames->isPaused());
    frames->refresh(now);
    now += kFrame;
    EXPECT_GT(fraction(), 0.5);
    EXPECT_LT(fraction(), 0.51);
    settle();
    EXPECT_EQ(fraction(), 0.51);
    EXPECT_TRUE(frames->isPaused());
}

} // namespace
} // namespace orvane
