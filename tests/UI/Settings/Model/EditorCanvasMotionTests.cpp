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

} // namespace
} // namespace orvane
