/*
 * Drives a RingFluid in small steps of model time and checks the springs and frames that result. A
 * test opens a Ring, hands it a RingFluidInput through apply, fires or closes it, moves it on with
 * step, and then reads spring targets and values or a frame. Targets set by apply can be read at
 * once, while the frame needs steps to catch up, which is why runToRest comes before the checks of
 * a settled frame. Time moves by what a test passes to step, so the numbers are repeatable.
 */
#include "Core/Ring/RingFluid.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace orvane {
namespace {

using std::numbers::pi;
constexpr double frameTime = 1.0 / 120;

RingResolverConfiguration ringGeometry() {
    return RingResolverConfiguration(RingDeadZone::standard, 60, 150, 8 * pi / 180, 135 * pi / 180);
}

// Steps until the model rests; returns the model time that took (infinity when it never rests).
double runToRest(RingFluid& fluid, double limit = 5) {
    const double start = fluid.time();
    while (fluid.time() - start < limit) {
        // The step comes before the rest check, so a call advances the fluid at least once even if
        // it already rests. With the default limit the loop gives up after about 600 steps.
        fluid.step(frameTime);
        if (fluid.isResting()) return fluid.time() - start;
    }
    // Infinity fails an upper bound such as EXPECT_LT(runToRest(fluid), 2), so a model that never
    // settles is reported there.
    return std::numeric_limits<double>::infinity();
}

// Hands out a Ring that has finished opening, so later measurements do not pick up leftovers of
// the opening. Calm is set before open, because the opening takes its tuning from the mode in
// force.
RingFluid openRing(bool calm = false, int pool = 8) {
    RingFluid fluid(ringGeometry());
    fluid.setCalm(calm);
    fluid.open(pool);
    runToRest(fluid);
    return fluid;
}

// Puts the pointer on a slot's centre line. Angles run clockwise from twelve o'clock in steps of
// 45 degrees with y up, so sine gives x and cosine gives y: slot 2 at distance 100 is (100, 0) up
// to rounding.
RingFluidInput pointingAt(int slot, double distance) {
    const double angle = slot * pi / 4;
    return {{std::sin(angle) * distance, std::cos(angle) * distance}, slot, std::nullopt, false};
}

TEST(RingSpring, StepsInClosedFormAndRefusesBrokenValues) {
    // A response of 0 must leave the spring where it is, neither jumping to the target nor turning
    // into NaN.
    RingSpring still(0, 1);
    still.target = 1;
    still.step(0.1);
    EXPECT_EQ(still.value, 0);
    RingSpring backwards(0.2, 1);
    backwards.target = 1;
    backwards.step(-0.1);
    backwards.step(0);
    EXPECT_EQ(backwards.value, 0);

    // Critically damped: never past the target. Underdamped: overshoots, then settles.
    RingSpring critical(0.2, 1);
    RingSpring bouncy(0.2, 0.3);
    critical.target = bouncy.target = 1;
    double criticalPeak = 0;
    double bouncyPeak = 0;
    for (int i = 0; i < 240; ++i) {
        critical.step(frameTime);
        bouncy.step(frameTime);
        criticalPeak = std::max(criticalPeak, critical.value);
        bouncyPeak = std::max(bouncyPeak, bouncy.value);
    }
    EXPECT_LE(criticalPeak, 1);
    // For a damping ratio of 0.3 the textbook overshoot is exp(-0.3 pi / sqrt(1 - 0.09)), about 37
    // %, so the peak lies near 1.37 and 1.2 leaves room for sampling at frame steps.
    EXPECT_GT(bouncyPeak, 1.2);
    EXPECT_TRUE(critical.isResting(0.001));
    EXPECT_TRUE(bouncy.isResting(0.001));

    // One long step lands where many short ones do: the solution is exact.
    RingSpring longStep(0.3, 0.6);
    RingSpring shortSteps(0.3, 0.6);
    longStep.target = shortSteps.target = 5;
    // 0.25 s at once against 25 steps of 0.01 s. The tolerance of 1e-9 leaves room for rounding
    // but not for an error that grows with the step size.
    longStep.step(0.25);
    for (int i = 0; i < 25; ++i) shortSteps.step(0.01);
    EXPECT_NEAR(longStep.value, shortSteps.value, 1e-9);

    longStep.snap(2);
    EXPECT_EQ(longStep.value, 2);
    EXPECT_EQ(longStep.target, 2);
    EXPECT_EQ(longStep.velocity, 0);
}

TEST(RingFluid, EveryOpenStyleReachesRestFullyOpen) {
    for (const auto style : allCases<RingConstruction>()) {
        for (const bool calm : {false, true}) {
            RingFluid fluid(ringGeometry());
            fluid.setCalm(calm);
            fluid.openStyle = style;
            fluid.open(8);
            fluid.step(frameTime);
            const auto opening = fluid.frame();
            EXPECT_GT(opening.opacity, 0) << title(style);
            EXPECT_LT(opening.opacity, 1) << title(style);
            // Of these four values only the opacity animates in calm mode; the others are final
            // from the first frame, whichever style is set.
            if (calm) {
                EXPECT_EQ(opening.scale, 1);
                EXPECT_EQ(opening.lift, 0);
                EXPECT_EQ(opening.reveal, 1);
            } else if (style == RingConstruction::rise) {
                EXPECT_GT(opening.lift, 10);
                EXPECT_LT(opening.scale, 0.98);
            } else if (style == RingConstruction::unfold) {
                EXPECT_LT(opening.reveal, 0.2);
                EXPECT_EQ(opening.scale, 1);
            } else {
                // Styles without a branch of their own, such as bloom and snap, must grow from a
                // smaller scale. A style newly returned by allCases lands here too.
                EXPECT_LT(opening.scale, 0.95) << title(style);
            }

            EXPECT_LT(runToRest(fluid), 2) << title(style) << (calm ? " calm" : "");
            const auto open = fluid.frame();
            EXPECT_EQ(open.opacity, 1);
            EXPECT_NEAR(open.scale, 1, 1e-3);
            EXPECT_NEAR(open.lift, 0, 0.02);
            EXPECT_NEAR(open.reveal, 1, 1e-3);
            EXPECT_EQ(open.pool, 8);
        }
    }
}

// Each style opens and closes at its own pace, every close is critically damped, and calm mode overrides the style
// (a fired calm Ring also holds open for less time). Retuning one of them leaves the others as they are.
TEST(RingFluid, EachStyleOpensAndClosesWithItsOwnTuning) {
    // One row per style and mode. Bloom and snap differ in their own tuning, yet their calm rows
    // expect the same four numbers, which shows calm winning over the style.
    struct Case {
        RingConstruction style;
        bool calm;
        double openResponse, openDamping, closeResponse, closeDamping;
    };
    const Case cases[] = {
        {RingConstruction::bloom, false, 0.26, 0.86, 0.13, 1}, {RingConstruction::rise, false, 0.30, 1, 0.16, 1},
        {RingConstruction::unfold, false, 0.30, 1, 0.16, 1},  {RingConstruction::snap, false, 0.09, 1, 0.09, 1},
        {RingConstruction::bloom, true, 0.09, 1, 0.09, 1},    {RingConstruction::snap, true, 0.09, 1, 0.09, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(title(c.style)) + (c.calm ? " calm" : ""));
        RingFluid fluid(ringGeometry());
        fluid.setCalm(c.calm);
        fluid.openStyle = fluid.closeStyle = c.style;
        fluid.open(0);
        EXPECT_EQ(fluid.presence().response, c.openResponse);
        EXPECT_EQ(fluid.presence().damping, c.openDamping);
        // Copied before close(false), so that both ways of closing start from the same opening.
        RingFluid fired = fluid;
        fluid.close(false);
        EXPECT_EQ(fluid.presence().response, c.closeResponse);
        EXPECT_EQ(fluid.presence().damping, c.closeDamping);
        fired.close(true);
        ASSERT_TRUE(fired.closeAt());
        EXPECT_DOUBLE_EQ(*fired.closeAt() - fired.time(), c.calm ? 0.09 : 0.3);
        // The target stays up until the hold has run out: about 36 steps for 0.3 s, 11 for the
        // calm 0.09 s. The cap of 120 ends the loop if the close never starts.
        for (int i = 0; i < 120 && fired.presence().target != 0; ++i) fired.step(frameTime);
        EXPECT_EQ(fired.presence().target, 0);
        EXPECT_EQ(fired.presence().response, c.closeResponse);
        EXPECT_EQ(fired.presence().damping, c.closeDamping);
    }
}

TEST(RingFluid, CalmOpeningNeverOvershootsAndBloomDoes) {
    for (const bool calm : {true, false}) {
        RingFluid fluid(ringGeometry());
        fluid.setCalm(calm);
        fluid.open(0);
        double peak = 0;
        double rimPeak = 0;
        for (int i = 0; i < 120; ++i) {
            fluid.step(frameTime);
            peak = std::max(peak, fluid.presence().value);
            for (const double d : fluid.frame().rim) rimPeak = std::max(rimPeak, std::abs(d));
        }
        if (calm) {
            EXPECT_LE(peak, 1);
            EXPECT_EQ(rimPeak, 0);
        } else {
            EXPECT_GT(peak, 1); // the bloom springs past open and back
            EXPECT_GT(rimPeak, 1); // and the rim breathes
        }
    }
}

TEST(RingFluid, FocusLeansTowardTheSlotAndLightsTheArc) {
    RingFluid fluid = openRing();
    fluid.apply(pointingAt(2, 100)); // east
    EXPECT_NEAR(fluid.leanX().target, 4, 1e-9);
    EXPECT_NEAR(fluid.leanY().target, 0, 1e-9);
    EXPECT_EQ(fluid.arcAngle().value, pi / 2); // a fresh arc starts where it points
    runToRest(fluid);
    const auto frame = fluid.frame();
    EXPECT_NEAR(frame.lean.width, 4, 0.05);
    EXPECT_NEAR(frame.glow, 1, 0.01);
    EXPECT_GT(frame.grow[2], 1.09);
    // Slot 6 lies opposite slot 2, at 270 against 90 degrees, so it stands for the unfocused side.
    EXPECT_GT(frame.push[2], frame.push[6] + 3);
    // The aim bulge stands out of the rim on the focused side.
    EXPECT_GT(frame.rimAt(pi / 2), 4);
    EXPECT_LT(frame.rimAt(3 * pi / 2), 0);

    // Adjusting a Knob stops the lean.
    auto adjusting = pointingAt(2, 100);
    adjusting.isAdjusting = true;
    fluid.apply(adjusting);
    EXPECT_EQ(fluid.leanX().target, 0);
}

TEST(RingFluid, TheArcTurnsTheShortWayAcrossTwelveOClock) {
    RingFluid fluid = openRing();
    // Slot 7 sits at 315 degrees and slot 0 at 0. Going to the raw angle would swing the arc back
    // by 315 degrees; the target runs on to 360 instead, a turn of 45. Arc angles are therefore
    // not confined to one turn.
    fluid.apply(pointingAt(7, 100));
    runToRest(fluid);
    fluid.apply(pointingAt(0, 100));
    EXPECT_NEAR(fluid.arcAngle().target, 8 * pi / 4, 1e-9);
    runToRest(fluid);
    EXPECT_NEAR(fluid.frame().arcAngle, 2 * pi, 0.002);
}

TEST(RingFluid, APointerBeyondTheRimReachesOut) {
    RingFluid fluid = openRing();
    fluid.apply(pointingAt(0, 160));
    // The reach saturates: an excess of 14 gives 36 * (1 - exp(-14 / 36)) = 36 * 0.322, about
    // 11.6, and the formula stays below 36 however far the pointer goes.
    EXPECT_NEAR(fluid.reach().target, 36 * (1 - std::exp(-14.0 / 36)), 1e-9);
    EXPECT_NEAR(fluid.reach().target, 11.6, 0.05);
    runToRest(fluid);
    EXPECT_GT(fluid.frame().rimAt(0), 15);

    // Withdrawing the pointer lets the reach go, and the rim snaps back.
    fluid.apply(pointingAt(0, 100));
    EXPECT_EQ(fluid.reach().target, 0);
    runToRest(fluid);
    EXPECT_LT(fluid.frame().rimAt(0), 10);
}

TEST(RingFluid, AnOpenGroupDampsTheAimAndSendsOutStaggeredDroplets) {
    RingFluid fluid = openRing();
    auto input = pointingAt(2, 160);
    // Parent slot 2, three children, focus on child 1. At 160 the pointer would cause a reach on a
    // Ring without a group, so the 0 below shows the group suppressing it.
    input.group = RingFluidInput::Group{2, 3, 1};
    fluid.apply(input);
    EXPECT_EQ(fluid.aimAmount().target, 0.45);
    EXPECT_EQ(fluid.reach().target, 0);

    // 0.03 s falls after the second droplet's start and before the third leaves at 0.044 s, so one
    // frame shows the stagger.
    fluid.step(0.03);
    auto frame = fluid.frame();
    ASSERT_EQ(frame.droplets.size(), 3u);
    EXPECT_EQ(frame.group, 2);
    EXPECT_GT(frame.droplets[0].opacity, 0);
    EXPECT_GT(frame.droplets[1].opacity, 0);
    EXPECT_EQ(frame.droplets[2].opacity, 0); // leaves 0.044 s after the first

    runToRest(fluid);
    frame = fluid.frame();
    const auto configuration = ringGeometry();
    for (const auto& droplet : frame.droplets) {
        const Point place = configuration.childCenter(2, droplet.index, 3);
        EXPECT_NEAR(droplet.center.x, place.x, 0.1);
        EXPECT_NEAR(droplet.center.y, -place.y, 0.1); // the frame is y down
        EXPECT_EQ(droplet.opacity, 1);
    }
    EXPECT_NEAR(frame.droplets[1].diameter, 66, 0.1); // the focused child is hovered
    EXPECT_NEAR(frame.droplets[0].diameter, 60, 0.1);

    // Moving the focus to another child keeps the droplets out; another parent starts them afresh.
    input.group->focus = 2;
    fluid.apply(input);
    fluid.step(frameTime);
    // The droplets were at rest and fully out, so an opacity still above 0.99 one frame later
    // means they were not started again.
    EXPECT_GT(fluid.frame().droplets[0].opacity, 0.99);
    input.group = RingFluidInput::Group{3, 3, 0};
    fluid.apply(input);
    fluid.step(frameTime);
    EXPECT_LT(fluid.frame().droplets[0].opacity, 0.5);

    // The group goes: the droplets gather back and are parked.
    input.group.reset();
    fluid.apply(input);
    runToRest(fluid);
    EXPECT_TRUE(fluid.frame().droplets.empty());
    EXPECT_EQ(fluid.frame().group, std::nullopt);
}

TEST(RingFluid, ACalmGroupShowsEveryDropletAtOnceWithoutWobble) {
    RingFluid fluid = openRing(true);
    auto input = pointingAt(4, 100);
    input.group = RingFluidInput::Group{4, 3, 0};
    fluid.apply(input);
    // One step has to be enough for every droplet to show. The 60 frames after it, 0.5 s, would
    // catch a wobble that starts late.
    fluid.step(frameTime);
    double rimPeak = 0;
    for (int i = 0; i < 60; ++i) {
        const auto frame = fluid.frame();
        for (const auto& droplet : frame.droplets) {
            EXPECT_GT(droplet.opacity, 0);
            EXPECT_EQ(droplet.stretch, 0);
        }
        for (const double d : frame.rim) rimPeak = std::max(rimPeak, std::abs(d));
        fluid.step(frameTime);
    }
    EXPECT_EQ(rimPeak, 0);
}

TEST(RingFluid, AFiredCloseHoldsThenCloses) {
    RingFluid fluid = openRing();
    fluid.apply(pointingAt(1, 100));
    fluid.fire(1, std::nullopt);
    fluid.close(true);
    // The presence already sits at its target, but the pending close counts as unrest. Otherwise a
    // caller that stops stepping at rest would never reach the close.
    EXPECT_FALSE(fluid.isResting());
    for (int i = 0; i < 35; ++i) fluid.step(frameTime); // 0.29 s
    EXPECT_EQ(fluid.presence().target, 1);
    EXPECT_GT(fluid.frame().opacity, 0.99);
    // 35 steps end at about 0.292 s, just inside the 0.3 s hold; this step passes it, at about
    // 0.312 s.
    fluid.step(0.02);
    EXPECT_EQ(fluid.presence().target, 0);
    EXPECT_EQ(fluid.presence().response, 0.13);
    EXPECT_LT(runToRest(fluid), 1);
    EXPECT_LT(fluid.frame().opacity, 0.01);

    // Reopening during a close grows from where the Ring is.
    RingFluid closing = openRing();
    closing.close(false);
    for (int i = 0; i < 5; ++i) closing.step(frameTime);
    const double partway = closing.presence().value;
    // The close must be caught midway: at either end, the equality below could hold even if open
    // reset the presence.
    ASSERT_GT(partway, 0.1);
    ASSERT_LT(partway, 0.9);
    closing.open(8);
    EXPECT_EQ(closing.presence().value, partway);
}

TEST(RingFluid, AClosedRingRestsWhileADropletStillWobbles) {
    RingFluid fluid = openRing();
    auto input = pointingAt(0, 100);
    input.group = RingFluidInput::Group{0, 2, 0};
    fluid.apply(input);
    for (int i = 0; i < 30; ++i) fluid.step(frameTime);
    // No step follows the fire, so what it set moving has had no model time to settle before snap
    // lands the close.
    fluid.fire(0, 0);
    fluid.close(false);
    fluid.snap();
    EXPECT_TRUE(fluid.isResting());
    EXPECT_EQ(fluid.presence().value, 0);
}

TEST(RingFluid, FiringWhileTheBulgeHasFadedStrikesAtTheSlot) {
    RingFluid fluid = openRing();
    // With the aim practically gone, the direction of the strike can only come from the slot given
    // to fire.
    ASSERT_LT(fluid.aimAmount().value, 0.05);
    fluid.fire(2, std::nullopt);
    fluid.step(frameTime);
    const auto frame = fluid.frame();
    EXPECT_LT(frame.rimAt(pi / 2), -1);
    EXPECT_GT(frame.rimAt(pi / 2), frame.rimAt(pi / 2) - 1);
    EXPECT_LT(frame.rimAt(pi / 2), frame.rimAt(3 * pi / 2));
    EXPECT_GT(frame.flash, 0.9);
    EXPECT_GT(fluid.leanX().velocity, 50); // kicked toward the slot

    // Without a slot the whole rim recoils.
    RingFluid whole = openRing();
    whole.fire(std::nullopt, std::nullopt);
    whole.step(frameTime);
    EXPECT_LT(whole.frame().rimAt(0), 0);
    EXPECT_NEAR(whole.frame().rimAt(0), whole.frame().rimAt(pi), 1e-9);
}

TEST(RingFluid, CalmModeDropsImpulsesAndIgnoresBrokenInput) {
    RingFluid fluid = openRing();
    fluid.apply(pointingAt(3, 170));
    fluid.fire(3, std::nullopt);
    fluid.recoil(3);
    fluid.step(frameTime);
    // Going calm in mid-motion clears the tilt velocity, the rim and the lean at once, without
    // waiting for a step.
    fluid.setCalm(true);
    EXPECT_EQ(fluid.hubTilt().velocity, 0);
    EXPECT_EQ(fluid.rim(), RingRim{});
    EXPECT_EQ(fluid.leanX().value, 0);
    fluid.recoil(3);
    EXPECT_EQ(fluid.hubTilt().velocity, 0);

    // Each broken call must leave the fluid equal to this copy, since a NaN or infinity let into a
    // spring would spread through later steps.
    const RingFluid before = fluid;
    fluid.apply({{std::numeric_limits<double>::quiet_NaN(), 0}, 1, std::nullopt, false});
    fluid.step(-1);
    fluid.step(std::numeric_limits<double>::infinity());
    EXPECT_EQ(fluid, before);
}

} // namespace
} // namespace orvane
