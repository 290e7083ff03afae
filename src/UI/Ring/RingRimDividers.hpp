#pragma once

#include "Base/Math/Rect.hpp"

#include "UI/Ring/ShapePath.hpp"

#include <vector>

namespace orvane {

// The eight strokes between the slots, from the hub out to just inside the rim.
struct RingRimDividers {
    std::vector<double> displacement;
    ShapePath path(const Rect& rect) const;
};

} // namespace orvane
