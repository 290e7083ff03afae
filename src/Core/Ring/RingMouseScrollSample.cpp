/*
 * Reduces one scroll sample to a single signed amount.
 */
#include "Core/Ring/RingMouseScrollSample.hpp"

#include <cmath>

namespace orvane {

std::optional<double> RingMouseScrollSample::units() const {
    double value = 0;
    if (isContinuous) {
        value = pointDelta / 18;
    } else {
        // Fractional lines win; whole lines serve when that field is zero.
        value = lineDelta != 0 ? lineDelta : integerDelta;
    }
    if (value == 0 || !std::isfinite(value)) return std::nullopt;
    return value;
}

} // namespace orvane
