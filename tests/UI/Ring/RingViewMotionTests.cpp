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

// Pointing at a slot moves the veil over an App Ring's hub artwork from 0.35 to 0.62, and opening a Group dims the
// other slots to 0.45: each over the 0.09 s ease-out, stepped by the Ring's frame clock. Reduce Motion keeps that
// ease, already the calm motion. The dimming follows the fluid's frame: it lifts again once the fan has gone.
TEST(RingViewMotion, TheHubVeilAndTheDimmingBesideAGroupEaseOnTheFrameClock) {
    // A refresh of a twelfth of the ease: half its time is six frames, where an ease-out is three quarters of the way.
    constexpr double kEaseFrame = RingViewMotion::fadeDuration / 12;
    const auto eased = [](double from, double to, double part) { return from + (to - from) * part; };
    for (const bool reduceMotion : {false, true}) {
        SCOPED_TRACE(reduceMotion ? "Reduce Motion" : "full motion");
        const auto clock = std::make_shared<ManualClock>(10);
        const auto scheduler = std::make_shared<ManualScheduler>(*clock);
        RingPresentation model({}, scheduler, clock);
        model.motion().setReduceMotion(reduceMotion);
        const auto frames = std::make_shared<sim::SimFrameClock>(kEaseFrame);
        model.motion().attach(frames);
        model.begin({Ring::practice()}, {});
        model.setHub(RingHub{nullptr, true, "Music Box", std::nullopt, {}}); // a player without a cover
        double now = 100;
        const auto refresh = [&](int count) {
            for (int i = 0; i < count && frames->refresh(now); ++i) now += kEaseFrame;
        };
        const auto settle = [&] { refresh(2000); };
        const auto view = [&] { return RingViewModel::make(model, model.motion().frame(), {}); };
        const auto send = [&](const RingSession::Event& event) { model.send(event, model.session().generation()); };
        settle();
        ASSERT_EQ(view().hub.artworkVeil, 0.35);

        send(RingSession::Event::move({0, 100})); // slot 0
        EXPECT_EQ(view().hub.artworkVeil, 0.35) << "the veil does not jump";
        refresh(6);
        EXPECT_NEAR(view().hub.artworkVeil, eased(0.35, 0.62, 0.75), 1e-9);
        refresh(6);
        EXPECT_NEAR(view().hub.artworkVeil, 0.62, 1e-9);

        // Slot 5 holds a Group, whose fan opens after a moment; slot 3 is never focused.
        send(RingSession::Event::move({-70, -70}));
        scheduler->advance(1);
        ASSERT_EQ(model.session().openFan(), 5);
        ASSERT_EQ(model.motion().fluid().group(), 5);
        const auto slot3 = [&] { return view().slots[3].opacity; };
        refresh(1);
        EXPECT_GT(slot3(), 0.92 * eased(1, 0.45, 0.25)) << "the slots do not drop at once";
        refresh(5);
        EXPECT_NEAR(slot3(), 0.92 * eased(1, 0.45, 0.75), 1e-9);
        refresh(6);
        EXPECT_NEAR(slot3(), 0.92 * 0.45, 1e-9);
        EXPECT_NEAR(view().slots[5].opacity, 1, 1e-9) << "the Group's own slot stays";

        // Back to the middle: the fan folds away, then the slots come back over the same ease.
        send(RingSession::Event::move({0, 0}));
        for (int i = 0; i < 2000 && model.motion().frame().group; ++i) refresh(1);
        ASSERT_FALSE(model.motion().frame().group);
        EXPECT_LT(slot3(), 0.92 * eased(1, 0.45, 0.5)) << "the slots do not come back at once";
        settle();
        EXPECT_NEAR(slot3(), 0.92, 1e-9);
        EXPECT_TRUE(frames->isPaused());
    }
}

} // namespace
} // namespace orvane
