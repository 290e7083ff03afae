#pragma once

#include "Base/Math/Rect.hpp"

#include "UI/Ring/ShapePath.hpp"

#include <vector>

namespace orvane {

// The lit stretch of the rim, 0.4 radians either side of `angle`, just inside the rim.
struct RingRimHighlight {
    std::vector<double> displacement;
    double angle = 0;
    ShapePath path(const Rect& rect) const;
};

} // namespace orvane
