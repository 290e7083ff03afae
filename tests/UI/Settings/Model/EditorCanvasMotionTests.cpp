#include "UI/Settings/Model/EditorCanvasMotion.hpp"

#include <gtest/gtest.h>

#include <numbers>

namespace orvane {
namespace {

EditorCanvasModel motionModel(std::optional<int> selected) {
    EditorCanvasModel::Inputs in;
    in.ring = &Ring::practice(); // a Group of four in slot 5
    in.editable = true;
    in.selectedSlot = selected;
    return EditorCanvasModel::make(in);
}

TEST(EditorCanvasMotion, TheSpotlightSweepsNumericallyAndEverythingJumpsUnderReduceMotion) {
    constexpr double kPi = std::numbers::pi;
    EditorCanvasMotion motion;
    motion.moveTo(motionModel(7), 1, false);
    EXPECT_DOUBLE_EQ(motion.spotlightAngle(), 7 * kPi / 4) << "the first placement jumps";
    EXPECT_DOUBLE_EQ(motion.plateScale(7), 1.06);

    // From 7 to 0 the spotlight runs back round through the bottom, not forward over the top.
    motion.moveTo(motionModel(0), 1, false);
    motion.advance(0);
    motion.advance(0.05);
    EXPECT_LT(motion.spotlightAngle(), 7 * kPi / 4);
    EXPECT_GT(motion.spotlightAngle(), 0);
    EXPECT_GT(motion.plateScale(7), 1) << "the old plate shrinks back over time";
    while (motion.advance(1)) {
    }
    EXPECT_DOUBLE_EQ(motion.spotlightAngle(), 0);
    EXPECT_DOUBLE_EQ(motion.plateScale(7), 1);

    // Opening the Group grows its fan out; the canvas eases to its smaller scale.
    motion.moveTo(motionModel(5), 0.84, false);
    motion.advance(2);
    motion.advance(2.02);
    EXPECT_LT(motion.fanShown(), 1);
    EXPECT_GT(motion.canvasScale(), 0.84);
    motion.moveTo(motionModel(5), 0.84, true);
    EXPECT_DOUBLE_EQ(motion.canvasScale(), 0.84);
    EXPECT_DOUBLE_EQ(motion.plateScale(5), 1) << "nothing grows under Reduce Motion";
    motion.moveTo(motionModel(3), 1, true);
    EXPECT_DOUBLE_EQ(motion.spotlightAngle(), 3 * kPi / 4);
    EXPECT_DOUBLE_EQ(motion.fanShown(), 1);
}

// A Group's orbs come with its opening and leave with its closing: grown from 0.78 and faded, or under Reduce Motion
// only faded, never scaled (the selected one's 1.08 included).
TEST(EditorCanvasMotion, GroupOrbsGrowAndFadeInAndOutOrOnlyFadeUnderReduceMotion) {
    using Look = EditorCanvasMotion::OrbLook;
    EXPECT_EQ(EditorCanvasMotion::orbLook(0, false, false), (Look{0.78, 0}));
    EXPECT_EQ(EditorCanvasMotion::orbLook(1, true, false), (Look{1.08, 1}));
    EXPECT_EQ(EditorCanvasMotion::orbLook(0.5, true, true), (Look{1, 0.5}));
    for (const bool reduced : {false, true}) {
        EditorCanvasMotion motion;
        double now = 0;
        const auto runOut = [&] {
            for (int i = 0; i < 600 && motion.advance(now += 1.0 / 60);) ++i;
        };
        motion.moveTo(motionModel(std::nullopt), 1, reduced);
        motion.moveTo(motionModel(5), 0.84, reduced);
        motion.advance(now);
        motion.advance(now += 0.03);
        const double opening = motion.fanShown();
        EXPECT_GT(opening, 0) << reduced;
        EXPECT_LT(opening, 1) << reduced;
        const Look look = EditorCanvasMotion::orbLook(opening, false, motion.reducesMotion());
        EXPECT_EQ(look.scale == 1, reduced) << opening;
        runOut();
        EXPECT_DOUBLE_EQ(motion.fanShown(), 1);

        // Selecting another sector closes the fan: its four orbs stay, fading, until they are gone.
        motion.moveTo(motionModel(3), 1, reduced);
        ASSERT_EQ(motion.leavingOrbs().size(), 4u) << reduced;
        EXPECT_DOUBLE_EQ(motion.leavingShown(), 1);
        motion.advance(now);
        motion.advance(now += 0.03);
        EXPECT_GT(motion.leavingShown(), 0) << reduced;
        EXPECT_LT(motion.leavingShown(), 1) << reduced;
        runOut();
        EXPECT_TRUE(motion.leavingOrbs().empty()) << reduced;
    }
}

} // namespace
} // namespace orvane
