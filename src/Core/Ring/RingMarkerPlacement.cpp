/*
 * Turns the pointer's distance from the anchor into a marker offset with the same direction.
 */
#include "Core/Ring/RingMarkerPlacement.hpp"

#include <algorithm>
#include <cmath>

namespace orvane {

std::optional<Point> RingMarkerPlacement::offset(Point anchor, Point pointer,
                                                 const RingResolverConfiguration& configuration) {
    const Point offset = pointer - anchor;
    const double length = offset.length();
    if (!std::isfinite(offset.x) || !std::isfinite(offset.y) || !std::isfinite(length)) return std::nullopt;
    if (length <= configuration.deadZoneRadius()) return std::nullopt;
    // At outer radius 100, length 250 scales by 0.4; length 50 gives 2, capped to 1.
    return std::min(configuration.outerRadius() / length, 1.0) * offset;
}

} // namespace orvane
