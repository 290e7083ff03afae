/*
 * Approximates a circular arc by equal cubic pieces whose control points lie on the tangents at
 * their ends.
 */
#include "UI/Ring/ShapePath.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvane {

void ShapePath::addArc(Point center, double radius, double start, double end, bool startsSubpath) {
    const auto at = [&](double a) { return center + radius * Point{std::cos(a), std::sin(a)}; };
    const auto tangent = [&](double a) { return radius * Point{-std::sin(a), std::cos(a)}; };
    const double sweep = end - start;
    // Taking off 1e-9 absorbs rounding: a ratio of 2.0000000001 still gives 2 pieces, not 3. A
    // zero sweep keeps one piece, so the division below holds.
    const int pieces = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (std::numbers::pi / 2) - 1e-9)));
    const double piece = sweep / pieces;
    // The control distance that makes a cubic follow a circular arc of this angle.
    const double k = 4.0 / 3.0 * std::tan(piece / 4);
    if (startsSubpath) {
        moveTo(at(start));
    } else {
        lineTo(at(start));
    }
    for (int i = 0; i < pieces; ++i) {
        const double a0 = start + i * piece;
        const double a1 = a0 + piece;
        // For a negative sweep k is negative too, which keeps the controls on the travelled side.
        cubicTo(at(a0) + k * tangent(a0), at(a1) - k * tangent(a1), at(a1));
    }
}

} // namespace orvane
