#include "UI/Ring/RingRimShape.hpp"

#include "UI/Ring/RingShapeGeometry.hpp"

#include <array>
#include <numbers>

namespace orvane {

ShapePath RingRimShape::path(const Rect& rect) const {
    const Point c = ring_shape::center(rect);
    constexpr int n = RingRim::sampleCount;
    std::array<Point, n> points;
    for (int i = 0; i < n; ++i) {
        const double theta = RingRim::angle(i);
        points[i] = ring_shape::at(c, theta, ring_shape::rimRadius(displacement, theta));
    }
    const auto mid = [](Point a, Point b) { return 0.5 * (a + b); };
    ShapePath path;
    // Through the midpoints with the samples as control points: smooth however much the rim wobbles.
    path.moveTo(mid(points[n - 1], points[0]));
    for (int i = 1; i <= n; ++i) path.quadTo(points[i - 1], mid(points[i % n], points[i - 1]));
    path.close();
    // The hole runs the other way round, so it stays open under either fill rule.
    path.addArc(c, hole, 0, -2 * std::numbers::pi, true);
    path.close();
    path.fillRule = ShapePath::FillRule::evenOdd;
    return path;
}

} // namespace orvane
