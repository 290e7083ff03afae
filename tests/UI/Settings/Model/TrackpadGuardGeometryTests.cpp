/*
 * Checks the pad rectangle, its side rims and its shaded corners as computed from a frame size,
 * and the text given to screen readers. Most exact figures are traced for one frame, 248 by 146,
 * with 1e-9 allowed for rounding.
 */
#include "UI/Settings/Model/TrackpadGuardGeometry.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(TrackpadGuardGeometry, ThePadKeepsItsProportionAndMarginInTheSpaceGiven) {
    struct Case {
        double width, height;
        double padWidth, padHeight;
    };
    // The sizes leave a margin of 4 on each side and cap the width at 1.62 times the height: 146 -
    // 8 = 138 and 138 * 1.62 = 223.56, which fits in 248 - 8 = 240. At 150 wide only 142 is left,
    // so the width stops there.
    const Case cases[] = {
        {248, 146, 223.56, 138},  // the Triggers pane's frame
        {244, 144, 220.32, 136},  // the Edge Sliders pane's
        {150, 146, 142, 138},     // narrow: the width gives, the height keeps its margin
    };
    for (const Case& c : cases) {
        const auto g = TrackpadGuardGeometry::make(c.width, c.height);
        EXPECT_NEAR(g.pad.width, c.padWidth, 1e-9) << c.width;
        EXPECT_NEAR(g.pad.height, c.padHeight, 1e-9) << c.width;
        // Centred.
        EXPECT_NEAR(g.pad.x * 2 + g.pad.width, c.width, 1e-9);
        EXPECT_NEAR(g.pad.y * 2 + g.pad.height, c.height, 1e-9);
        EXPECT_NEAR(g.rimWidth, 0.1 * c.padWidth, 1e-9);
    }
    const auto g = TrackpadGuardGeometry::make(248, 146);
    EXPECT_NEAR(g.rimWidth, 22.356, 1e-9);
    EXPECT_NEAR(g.leftRim.x, g.pad.x, 1e-9);
    EXPECT_NEAR(g.rightRim.x + g.rightRim.width, g.pad.x + g.pad.width, 1e-9);
    EXPECT_NEAR(g.leftRim.height, g.pad.height, 1e-9);
}

TEST(TrackpadGuardGeometry, EachZoneShadesItsCornersInOrder) {
    const auto g = TrackpadGuardGeometry::make(248, 146);
    const double w = 0.16 * g.pad.width, h = 0.2 * g.pad.height;
    EXPECT_NEAR(w, 35.7696, 1e-9);
    EXPECT_NEAR(h, 27.6, 1e-9);
    // The far corners start one box short of the pad's far edge: 12.22 + 223.56 - 35.7696 =
    // 200.0104 for the right ones.
    const double left = g.pad.x, right = g.pad.x + g.pad.width - w;
    const double top = g.pad.y, bottom = g.pad.y + g.pad.height - h;
    using Corner = TrackpadGuardGeometry::Corner;
    struct Case {
        std::optional<CornerThumbZone> zone;
        std::vector<Corner> corners;
    };
    // The lists are compared in order, so the top corner must come before the bottom one.
    const Case cases[] = {
        {std::nullopt, {}},
        {CornerThumbZone::eitherLeft, {{"tl", {left, top, w, h}}, {"bl", {left, bottom, w, h}}}},
        {CornerThumbZone::bottomLeft, {{"bl", {left, bottom, w, h}}}},
        {CornerThumbZone::topLeft, {{"tl", {left, top, w, h}}}},
        {CornerThumbZone::eitherRight, {{"tr", {right, top, w, h}}, {"br", {right, bottom, w, h}}}},
    };
    // In a failure message, -1 stands for no zone.
    for (const Case& c : cases) EXPECT_EQ(g.corners(c.zone), c.corners) << (c.zone ? int(*c.zone) : -1);
}

TEST(TrackpadGuardGeometry, AScreenReaderHearsTheCornerAndTheRims) {
    EXPECT_EQ(TrackpadGuardGeometry::accessibilityValue(std::nullopt, false), "");
    EXPECT_EQ(TrackpadGuardGeometry::accessibilityValue(std::nullopt, true), "Edge Slider rims on");
    EXPECT_EQ(TrackpadGuardGeometry::accessibilityValue(CornerThumbZone::topLeft, false),
              "Corner Thumb: Top-Left Corner");
    EXPECT_EQ(TrackpadGuardGeometry::accessibilityValue(CornerThumbZone::eitherRight, true),
              "Corner Thumb: Right Corners (Left-Handed), Edge Slider rims on");
}

} // namespace
} // namespace orvane
