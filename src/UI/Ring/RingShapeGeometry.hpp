#pragma once

#include "Base/Math/Point.hpp"
#include "Base/Math/Rect.hpp"
#include "Core/Ring/RingRim.hpp"

#include <cmath>
#include <span>

namespace orvane::ring_shape {

// The rim's base radius, whatever the rectangle a shape is drawn in.
inline constexpr double baseRadius = 150;

inline Point center(const Rect& rect) { return {rect.midX(), rect.midY()}; }

// The point at angle θ (from 12 o'clock, clockwise) and radius r around c, in view coordinates (y down).
inline Point at(Point c, double theta, double r) { return {c.x + std::sin(theta) * r, c.y - std::cos(theta) * r}; }

// The rim's radius at θ: the base radius moved by the displacement samples (none when the list is not 180 long).
inline double rimRadius(std::span<const double> displacement, double theta) {
    return baseRadius + RingRim::sample(displacement, theta);
}

} // namespace orvane::ring_shape
