/*
 * Clamps a window rectangle to an area, cutting its size first and then its position.
 */
#include "Core/Shell/FeelLabWindowLayout.hpp"

#include <algorithm>

namespace orvane {

Rect FeelLabWindowLayout::fit(const Rect& frame, const Rect& visible) {
    if (visible.isEmpty()) return {visible.origin, 0, 0};
    const double width = std::min(frame.width, visible.width);
    const double height = std::min(frame.height, visible.height);
    // With the width already cut, the right limit cannot fall left of minX(): 800 wide at 1500 in
    // 0 to 1920 moves to 1120.
    const double x = std::min(std::max(frame.minX(), visible.minX()), visible.maxX() - width);
    const double y = std::min(std::max(frame.minY(), visible.minY()), visible.maxY() - height);
    return {{x, y}, width, height};
}

} // namespace orvane
