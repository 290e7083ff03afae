#include "Core/Shell/Popover/PopoverPlacement.hpp"

#include <algorithm>

namespace orvane {

Point PopoverPlacement::topLeft(const Rect& anchor, Size size, const Rect& visible) {
    double x = anchor.midX() - size.width / 2;
    double y = anchor.maxY() + kGap;
    // No room below: the item is in a bottom panel, so the popover opens upwards.
    if (y + size.height > visible.maxY() && anchor.minY() - kGap - size.height >= visible.minY()) {
        y = anchor.minY() - kGap - size.height;
    }
    // Inside the visible area; where the popover is larger than the area, its top-left corner stays on screen.
    x = std::max(std::min(x, visible.maxX() - size.width), visible.minX());
    y = std::max(std::min(y, visible.maxY() - size.height), visible.minY());
    return {x, y};
}

} // namespace orvane
