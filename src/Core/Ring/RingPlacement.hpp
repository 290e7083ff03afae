#pragma once

#include "Base/Math/Point.hpp"
#include "Base/Math/Rect.hpp"
#include "Base/Math/Size.hpp"

#include <vector>

namespace orvane {

// Where the Ring's window goes: centred on the anchor, slid inside the visible area of the anchor's screen.
class RingPlacement {
public:
    // One display, in global coordinates (y up).
    struct Screen {
        Rect frame;
        Rect visibleFrame; // without the panels and bars
        friend bool operator==(const Screen&, const Screen&) = default;
    };

    // The screen holding the anchor, else the nearest one (the first of equally near ones); smaller than `size` only
    // on a screen too small for it.
    static Rect frame(Point anchor, Size size, const std::vector<Screen>& screens);
};

} // namespace orvane
