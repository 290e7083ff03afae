/*
 * Traces a unit circle and sends its points through one scale, turn and shift, which carries cubic
 * curves over exactly when only their control points are moved.
 */
#include "UI/Ring/RingDropletShape.hpp"

#include "UI/Ring/RingShapeGeometry.hpp"

#include <cmath>
#include <numbers>

namespace orvane {

ShapePath RingDropletShape::path(const Rect& rect) const {
    const double r = droplet.diameter / 2;
    const double s = 1 + droplet.stretch;
    const Point c = ring_shape::center(rect);
    const double cosAxis = std::cos(droplet.axis);
    const double sinAxis = std::sin(droplet.axis);
    // A unit circle, squeezed to keep the circle's area, turned to the axis and moved to the centre.
    const auto place = [&](Point p) {
        // The stretch must stay above -1. With a diameter of 20 and a stretch of 0.25 the half
        // axes are 12.5 and 8, and their product is still 10 * 10.
        const Point scaled{p.x * r * s, p.y * r / s};
        return c + Point{scaled.x * cosAxis - scaled.y * sinAxis, scaled.x * sinAxis + scaled.y * cosAxis};
    };
    ShapePath unit;
    unit.addArc({0, 0}, 1, 0, 2 * std::numbers::pi, true);
    unit.close();
    ShapePath path;
    for (const auto& element : unit.elements()) {
        switch (element.verb) {
        case ShapePath::Verb::move: path.moveTo(place(element.points[0])); break;
        case ShapePath::Verb::cubic:
            path.cubicTo(place(element.points[0]), place(element.points[1]), place(element.points[2]));
            break;
        default: path.close(); break;
        }
    }
    return path;
}

} // namespace orvane
