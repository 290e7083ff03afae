/*
 * Checks the pad layout for several frame sizes, the corners each tested zone selects and the
 * spoken summary. Zones first yield corner descriptions, which cornerBox then turns into
 * rectangles within a finished layout.
 */
#include "UI/Settings/Model/TrackpadGuardLayout.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using Box = TrackpadGuardLayout::Box;

void expectBox(const Box& box, double x, double y, double width, double height, const char* what) {
    EXPECT_NEAR(box.x, x, 1e-9) << what;
    EXPECT_NEAR(box.y, y, 1e-9) << what;
    EXPECT_NEAR(box.width, width, 1e-9) << what;
    EXPECT_NEAR(box.height, height, 1e-9) << what;
}

TEST(TrackpadGuardLayout, ThePadIsCentredAtItsProportionsWithRimsAndCornerBoxes) {
    struct Case {
        Size space;
        double width;
        double height;
    };
    // In the last case the margins would leave 4 - 8 = -4, so the size must stop at 0 rather than
    // go negative; the empty pad then sits at the middle, (4 - 0) / 2 = 2.
    const Case cases[] = {
        {{248, 146}, 223.56, 138}, // the Triggers pane's frame
        {{244, 144}, 220.32, 136}, // the Edge Sliders pane's frame
        {{150, 146}, 142, 138},    // width-limited: the height is kept
        {{4, 4}, 0, 0},            // no room at all
    };
    for (const Case& c : cases) {
        const auto layout = TrackpadGuardLayout::make(c.space);
        const double x = (c.space.width - c.width) / 2;
        const double y = (c.space.height - c.height) / 2;
        expectBox(layout.pad, x, y, c.width, c.height, "pad");
        expectBox(layout.leftRim, x, y, 0.1 * c.width, c.height, "left rim");
        // Starting at 0.9 of the width makes the rim end flush with the pad: 12.22 + 201.204 +
        // 22.356 = 235.78.
        expectBox(layout.rightRim, x + 0.9 * c.width, y, 0.1 * c.width, c.height, "right rim");
    }
    const auto layout = TrackpadGuardLayout::make({248, 146});
    const auto corners = TrackpadGuardLayout::cornerAlignments(CornerThumbZone::eitherRight);
    ASSERT_EQ(corners.size(), 2u);
    // Half the spare width is 12.22, while the top margin is 4, so the lower box starts at 4 + 138
    // - 27.6 = 114.4.
    const double left = (248 - 223.56) / 2;
    expectBox(layout.cornerBox(corners[0]), left + 223.56 - 35.7696, 4, 35.7696, 27.6, "top trailing");
    expectBox(layout.cornerBox(corners[1]), left + 223.56 - 35.7696, 4 + 138 - 27.6, 35.7696, 27.6, "bottom trailing");
}

TEST(TrackpadGuardLayout, ZonesNameTheirCornersSoSharedCornersKeepTheirIdentity) {
    using Corner = TrackpadGuardLayout::Corner;
    // The first flag is true for a left corner and the second for a top one. A corner has the same
    // name in whichever zone it appears, so "bl" is equal here and in bottomLeft.
    EXPECT_EQ(TrackpadGuardLayout::cornerAlignments(CornerThumbZone::eitherLeft),
              (std::vector<Corner>{{"tl", true, true}, {"bl", true, false}}));
    EXPECT_EQ(TrackpadGuardLayout::cornerAlignments(CornerThumbZone::bottomLeft), (std::vector<Corner>{{"bl", true, false}}));
    EXPECT_EQ(TrackpadGuardLayout::cornerAlignments(CornerThumbZone::topLeft), (std::vector<Corner>{{"tl", true, true}}));
    EXPECT_EQ(TrackpadGuardLayout::cornerAlignments(CornerThumbZone::eitherRight),
              (std::vector<Corner>{{"tr", false, true}, {"br", false, false}}));
}

TEST(TrackpadGuardLayout, AccessibilityValueNamesTheZoneThenTheRims) {
    // The comma appears only when both parts are present; with neither, the text is empty.
    EXPECT_EQ(TrackpadGuardLayout::accessibilityValue(std::nullopt, false), "");
    EXPECT_EQ(TrackpadGuardLayout::accessibilityValue(std::nullopt, true), "Edge Slider rims on");
    EXPECT_EQ(TrackpadGuardLayout::accessibilityValue(CornerThumbZone::bottomLeft, false),
              "Corner Thumb: Bottom-Left Corner");
    EXPECT_EQ(TrackpadGuardLayout::accessibilityValue(CornerThumbZone::eitherRight, true),
              "Corner Thumb: Right Corners (Left-Handed), Edge Slider rims on");
}

} // namespace
} // namespace orvane
