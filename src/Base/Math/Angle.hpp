#pragma once

#include <cmath>
#include <numbers>

namespace orvane {

// An angle turned the short way: the same direction, in (−π, π]. Not-finite angles stay as they are.
inline double wrappedAngle(double radians) {
    constexpr double turn = 2 * std::numbers::pi;
    const double r = std::remainder(radians, turn);
    return r <= -std::numbers::pi ? r + turn : r;
}

} // namespace orvane
