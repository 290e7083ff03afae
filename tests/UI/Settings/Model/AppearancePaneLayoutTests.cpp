/*
 * Pins the arithmetic that places and sizes the appearance preview. The pane width, less the room
 * the settings take, decides whether the preview stands beside them or on top, and how large its
 * side is. That side and the chosen size then give the drawing scale, from which the live
 * percentage text follows.
 */
#include "UI/Settings/Model/AppearancePaneLayout.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(AppearancePaneLayout, ThePreviewStandsBesideWhileThereIsRoomElseOnTop) {
    struct Case {
        double paneWidth;
        AppearancePaneLayout expected;
    };
    // The room left is the width minus 486. It is compared with 250 before rounding: 249.5 would
    // round to 250, yet the preview still goes on top at 220.
    const Case cases[] = {
        {486 + 250, {250, false}},   // exactly enough room
        {486 + 249.5, {220, true}},  // half a point short
        {486 + 300.5, {301, false}}, // halves round away from zero
        {486 + 350, {350, false}},
        {2400, {350, false}},        // wide windows cap the side
        {600, {220, true}},
        {0, {220, true}},
    };
    for (const Case& c : cases) EXPECT_EQ(AppearancePaneLayout::make(c.paneWidth), c.expected) << c.paneWidth;
}

TEST(AppearancePaneLayout, SettingsThatNeedMoreRoomSendThePreviewOnTopSooner) {
    EXPECT_EQ(AppearancePaneLayout::make(76 + 450 + 250, 450), (AppearancePaneLayout{250, false}));
    EXPECT_EQ(AppearancePaneLayout::make(76 + 450 + 249, 450), (AppearancePaneLayout{220, true}));
    // Narrower settings never widen the preview past the usual rule.
    EXPECT_EQ(AppearancePaneLayout::make(486 + 300, 300), (AppearancePaneLayout{300, false}));
}

TEST(AppearancePaneLayout, TheRingGrowsWithItsSizeButNeverPastTheStage) {
    struct Case {
        double side;
        double size;
        double scale;
        const char* live;
    };
    const Case cases[] = {
        {350, 1.0, 0.648148, "65% live"}, // 350 ÷ 540
        {350, 2.0, 0.7, "35% live"},      // capped by 350 ÷ 500
        {350, 0.8, 0.518519, "65% live"},
        {220, 1.0, 0.407407, "41% live"},
        {220, 2.0, 0.44, "22% live"},
        {540, 1.0, 0.72, "72% live"}, // the 0.72 cap before the size
    };
    for (const Case& c : cases) {
        // The live text divides the scale by the size again: 0.518519 / 0.8 gives 65%, and the
        // capped 0.7 / 2 gives 35%.
        const double scale = AppearancePaneLayout::previewScale(c.side, c.size);
        EXPECT_NEAR(scale, c.scale, 1e-6) << c.side << " " << c.size;
        EXPECT_EQ(AppearancePaneLayout::liveText(scale, c.size), c.live) << c.side << " " << c.size;
    }
}

TEST(AppearancePaneLayout, SizeTextIsTheWholePercentage) {
    EXPECT_EQ(AppearancePaneLayout::sizeText(1.0), "100%");
    EXPECT_EQ(AppearancePaneLayout::sizeText(0.8), "80%");
    EXPECT_EQ(AppearancePaneLayout::sizeText(1.25), "125%");
    EXPECT_EQ(AppearancePaneLayout::sizeText(2.0), "200%");
}

} // namespace
} // namespace orvane
