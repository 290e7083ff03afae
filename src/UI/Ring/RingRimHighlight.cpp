#include "UI/Ring/RingRimHighlight.hpp"

#include "UI/Ring/RingShapeGeometry.hpp"

namespace orvane {

ShapePath RingRimHighlight::path(const Rect& rect) const {
    const Point c = ring_shape::center(rect);
    ShapePath path;
    for (int j = 0; j <= 24; ++j) {
        const double theta = angle + (j / 12.0 - 1) * 0.4;
        const Point p = ring_shape::at(c, theta, ring_shape::rimRadius(displacement, theta) - 1.5);
        if (j == 0) {
            path.moveTo(p);
        } else {
            path.lineTo(p);
        }
    }
    return path;
}

} // namespace orvane
