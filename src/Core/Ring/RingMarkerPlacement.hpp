#pragma once

#include "Base/Math/Point.hpp"
#include "Core/Ring/RingResolverConfiguration.hpp"

#include <optional>

namespace orvane {

// Where the Ring draws its own pointer marker: at the pointer, held inside the outer radius, and not at all inside
// the dead zone.
class RingMarkerPlacement {
public:
    // The marker's offset from the anchor (y up), or none.
    static std::optional<Point> offset(Point anchor, Point pointer, const RingResolverConfiguration& configuration);
};

} // namespace orvane
