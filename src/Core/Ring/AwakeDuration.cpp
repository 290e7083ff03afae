#include "Core/Ring/AwakeDuration.hpp"

#include <algorithm>
#include <cmath>

namespace orvane {

std::string AwakeDuration::label(double value) {
    if (std::isnan(value)) value = 0;
    // Clamped while still a double, so infinities and huge values never reach the integer conversion.
    const double index = std::clamp(std::round(value), 0.0, static_cast<double>(labels.size() - 1));
    return std::string(labels[static_cast<std::size_t>(index)]);
}

} // namespace orvane
