#include "UI/Ring/RingRimDividers.hpp"

#include "UI/Ring/RingShapeGeometry.hpp"

#include <numbers>

namespace orvane {

ShapePath RingRimDividers::path(const Rect& rect) const {
    constexpr double pi = std::numbers::pi;
    const Point c = ring_shape::center(rect);
    ShapePath path;
    for (int i = 0; i < 8; ++i) {
        const double theta = i * pi / 4 - pi / 8;
        path.moveTo(ring_shape::at(c, theta, 69));
        path.lineTo(ring_shape::at(c, theta, ring_shape::rimRadius(displacement, theta) - 2));
    }
    return path;
}

} // namespace orvane
