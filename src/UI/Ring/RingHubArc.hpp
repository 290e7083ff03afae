#pragma once

#include "Base/Math/Rect.hpp"

#include "UI/Ring/ShapePath.hpp"

#include <vector>

namespace orvane {

// An arc around the hub, at the edge of the rectangle, centred on `angle` (from 12 o'clock, clockwise).
struct RingHubArc {
    double angle = 0;
    double span = 0; // half the arc's length, radians
    ShapePath path(const Rect& rect) const;
};

} // namespace orvane
