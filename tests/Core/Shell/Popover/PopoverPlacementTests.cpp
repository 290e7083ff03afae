/*
 * Checks where the popover's top left corner goes for a given anchor, popover size and screen:
 * below the anchor if it fits, otherwise above, and kept on screen.
 */
#include "Core/Shell/Popover/PopoverPlacement.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(PopoverPlacementTests, HangsUnderTheItemAndStaysOnScreen) {
    const Rect screen{{0, 0}, 1920, 1080};
    const Size popover{300, 340};
    // The first case centres on x 1012, less half of 300 is 862, and leaves 4 below the item: 24 +
    // 4 = 28. Opening upwards gives 1056 - 4 - 340 = 712.
    const struct {
        const char* name;
        Rect anchor;
        Point topLeft;
    } cases[] = {
        {"item in a top panel", {{1000, 0}, 24, 24}, {862, 28}},
        {"item at the right end of a top panel", {{1890, 0}, 24, 24}, {1620, 28}},
        {"item at the left end", {{4, 0}, 24, 24}, {0, 28}},
        {"item in a bottom panel opens upwards", {{1000, 1056}, 24, 24}, {862, 712}},
        {"the pointer, no tray", {{500, 400}, 0, 0}, {350, 404}},
        {"the pointer near the bottom", {{500, 1000}, 0, 0}, {350, 656}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PopoverPlacement::topLeft(c.anchor, popover, screen), c.topLeft) << c.name;
    }
}

TEST(PopoverPlacementTests, AScreenTooShortForEitherSideKeepsTheTopOnScreen) {
    const Rect screen{{0, 25}, 800, 300};
    // Below would end at 494, past the screen's 325, and above would start at -194, so y becomes
    // the screen's top, 25.
    EXPECT_EQ(PopoverPlacement::topLeft({{400, 150}, 0, 0}, {300, 340}, screen), (Point{250, 25}));
}

} // namespace
} // namespace orvane
