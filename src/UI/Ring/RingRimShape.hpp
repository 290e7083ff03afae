#pragma once

#include "Base/Math/Rect.hpp"

#include "UI/Ring/ShapePath.hpp"

#include <vector>

namespace orvane {

// The Ring's annulus: the wobbling outer rim as one smooth closed curve, and the hub left open as a hole.
struct RingRimShape {
    std::vector<double> displacement; // the frame's 180 rim samples
    double hole = 0;                  // radius of the hub's hole
    ShapePath path(const Rect& rect) const;
};

} // namespace orvane
