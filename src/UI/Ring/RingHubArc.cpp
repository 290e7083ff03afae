#include "UI/Ring/RingHubArc.hpp"

#include "UI/Ring/RingShapeGeometry.hpp"

#include <numbers>

namespace orvane {

ShapePath RingHubArc::path(const Rect& rect) const {
    // Screen angles start at 3 o'clock; the arc's direction is measured from 12 o'clock.
    const double middle = angle - std::numbers::pi / 2;
    ShapePath path;
    path.addArc(ring_shape::center(rect), rect.width / 2, middle - span, middle + span, true);
    return path;
}

} // namespace orvane
