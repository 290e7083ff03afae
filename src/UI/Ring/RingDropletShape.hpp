#pragma once

#include "Base/Math/Rect.hpp"
#include "Core/Ring/RingFluidFrame.hpp"
#include "UI/Ring/ShapePath.hpp"

#include <vector>

namespace orvane {

// One fan droplet: an ellipse of the droplet's area, stretched along its axis, at the rectangle's centre.
struct RingDropletShape {
    RingFluidDroplet droplet;
    ShapePath path(const Rect& rect) const;
};

} // namespace orvane
