/*
 * Checks and stores the geometry, then derives child positions from it: childCenter() combines the
 * direction from childAngle() with the distance from childRadius().
 */
#include "Core/Ring/RingResolverConfiguration.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace orvane {

RingResolverConfiguration::RingResolverConfiguration(RingDeadZone deadZone, double hubRadius, double outerRadius,
                                                     double hysteresis, double fanAngle)
    : deadZone_(deadZone),
      deadZoneRadius_(rawValue(deadZone)),
      hubRadius_(hubRadius),
      outerRadius_(outerRadius),
      hysteresis_(hysteresis),
      fanAngle_(fanAngle) {
    constexpr double pi = std::numbers::pi;
    const bool radiiOk = std::isfinite(hubRadius) && std::isfinite(outerRadius) && deadZoneRadius_ <= hubRadius &&
                         hubRadius < outerRadius;
    const bool hysteresisOk = std::isfinite(hysteresis) && hysteresis >= 0 && hysteresis < pi / 8;
    const bool fanOk = std::isfinite(fanAngle) && fanAngle > 0 && fanAngle <= pi;
    if (!radiiOk || !hysteresisOk || !fanOk)
        throw std::invalid_argument("Ring geometry out of range: needs dead zone ≤ hub < outer radius, "
                                    "0 ≤ hysteresis < π/8 and 0 < fan angle ≤ π");
}

double RingResolverConfiguration::childAngle(int parent, int index, int count) const {
    // Children sit in the middle of equal shares of the fan: the first of two is a quarter of the
    // fan before the slot's centre line.
    return parent * std::numbers::pi / 4 + ((index + 0.5) / count - 0.5) * fanAngle_;
}

double RingResolverConfiguration::childRadius(int count) const {
    double radius = outerRadius_ * 1.36;
    // Neighbours stand fanAngle_ / count apart, so the chord 2r · sin(half of that) must hold 60 ·
    // 1.1 + 8 = 74 points; eight children over π need a radius near 190. One child has no
    // neighbour to clear.
    if (count >= 2)
        radius = std::max(radius, (childDiameter * childHoverScale + 8) / (2 * std::sin(fanAngle_ / count / 2)));
    return radius;
}

Point RingResolverConfiguration::childCenter(int parent, int index, int count) const {
    const double angle = childAngle(parent, index, count);
    const double radius = childRadius(count);
    // Sine gives x because the angle starts at up.
    return {std::sin(angle) * radius, std::cos(angle) * radius};
}

} // namespace orvane
