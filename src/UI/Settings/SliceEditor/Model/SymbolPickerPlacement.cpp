/*
 * Computes the picker's top left corner, placing each axis and then clamping it.
 */
#include "UI/Settings/SliceEditor/Model/SymbolPickerPlacement.hpp"

#include <algorithm>

namespace orvane {

Point SymbolPickerPlacement::topLeft(const Rect& anchor, Size size, const Rect& visible) {
    double x = anchor.maxX() + kGap;
    // With the button at 900 to 930, a width of 300 and a right limit of 1000, 936 + 300 is too
    // far, so x becomes 594.
    if (x + size.width > visible.maxX()) x = anchor.minX() - kGap - size.width;
    // The lower bound is applied last, so a picker wider than the area keeps its left edge
    // visible.
    x = std::max(visible.minX(), std::min(x, visible.maxX() - size.width));
    double y = anchor.midY() - size.height / 2;
    y = std::max(visible.minY(), std::min(y, visible.maxY() - size.height));
    return {x, y};
}

} // namespace orvane
