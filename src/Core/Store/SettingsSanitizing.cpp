#include "Core/Store/SettingsSanitizing.hpp"

#include "Core/Store/OrvaneSettings.hpp"

#include <algorithm>
#include <cmath>

namespace orvane::sanitizing {

double soundVolume(double value) {
    if (!std::isfinite(value)) return OrvaneSettings{}.soundVolume;
    if (value < 0) return 0;
    if (value >= 1) return 1;
    return value;
}

double ringSize(double value) {
    if (!std::isfinite(value)) return RingAppearance{}.size;
    return std::clamp(value, RingAppearance::sizeRange.lower, RingAppearance::sizeRange.upper);
}

double knobDwell(double value) {
    const auto [shortest, standard, longest] = OrvaneSettings::dwellChoices;
    // Strict comparisons in two steps: a tie keeps the smaller choice, and NaN or infinity never wins a step.
    double choice = std::abs(value - standard) < std::abs(value - shortest) ? standard : shortest;
    if (std::abs(value - longest) < std::abs(value - choice)) choice = longest;
    return choice;
}

} // namespace orvane::sanitizing
