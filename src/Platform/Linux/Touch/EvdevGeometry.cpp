/*
 * Turns raw axis values into range fractions and a millimetre scale, subtracting in double so
 * extreme limits cannot overflow; values outside the range are not clamped.
 */
#include "Platform/Linux/Touch/EvdevGeometry.hpp"

#include <cmath>

namespace orvane::linux_platform {

double EvdevAxis::normalized(int value) const {
    if (maximum <= minimum) return NAN;
    return (static_cast<double>(value) - minimum) / (static_cast<double>(maximum) - minimum);
}

double EvdevGeometry::unitsPerMillimetre() const {
    if (x.resolution > 0) return x.resolution;
    const double width = static_cast<double>(x.maximum) - x.minimum;
    return width > 0 ? width / 100.0 : 1.0;
}

} // namespace orvane::linux_platform
