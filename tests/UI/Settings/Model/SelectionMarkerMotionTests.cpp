#include "UI/Settings/Model/SelectionMarkerMotion.hpp"

#include "UI/Settings/Model/OrvaneMotion.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(SelectionMarkerMotionTests, JumpsFirstThenSlidesOnTheDetentSpringToRest) {
    SelectionMarkerMotion marker;
    marker.moveTo(40, 14, false);
    EXPECT_TRUE(marker.isShown());
    EXPECT_EQ(marker.top(), 40);
    EXPECT_FALSE(marker.advance(1.0));

    marker.moveTo(100, 14, false);
    EXPECT_TRUE(marker.advance(1.0));
    EXPECT_TRUE(marker.advance(1.05));
    // Part of the way after 50 ms, exactly as the detent spring has it, and never past the target.
    RingSpring expected = OrvaneMotion::detent(40);
    expected.target = 100;
    expected.step(0.05);
    EXPECT_DOUBLE_EQ(marker.top(), expected.value);
    EXPECT_GT(marker.top(), 40);
    EXPECT_LT(marker.top(), 100);
    double now = 1.05;
    while (marker.advance(now += 1.0 / 60)) ASSERT_LT(now, 3.0) << "the marker comes to rest";
    EXPECT_EQ(marker.top(), 100);
}

TEST(SelectionMarkerMotionTests, ReduceMotionAndNoSelectionJump) {
    SelectionMarkerMotion marker;
    marker.moveTo(40, 14, false);
    marker.moveTo(200, 20, true);
    EXPECT_EQ(marker.top(), 200);
    EXPECT_EQ(marker.height(), 20);
    EXPECT_FALSE(marker.advance(2.0));
    marker.moveTo(std::nullopt, 14, false);
    EXPECT_FALSE(marker.isShown());
    // Shown again later, it appears at once where it belongs.
    marker.moveTo(60, 14, false);
    EXPECT_EQ(marker.top(), 60);
}

} // namespace
} // namespace orvane
