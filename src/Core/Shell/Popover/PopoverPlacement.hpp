#pragma once

#include "Base/Math/Point.hpp"
#include "Base/Math/Rect.hpp"
#include "Base/Math/Size.hpp"

namespace orvane {

// Where the tray popover goes: hung under the tray item (or the pointer, an empty anchor), centred on it, above it
// when the item sits at the bottom of the screen, and always inside the screen's visible area. Screen pixels with
// y growing downwards, so a Rect's origin is its top-left corner.
struct PopoverPlacement {
    // The gap between the item and the popover.
    static constexpr double kGap = 4;

    static Point topLeft(const Rect& anchor, Size size, const Rect& visible);
};

} // namespace orvane
