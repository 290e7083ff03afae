/*
 * Translates haptic strengths to raw strings and titles, and raw strings back to strengths.
 */
#include "Core/Models/HapticStrength.hpp"

namespace orvane {

std::string_view rawValue(HapticStrength value) {
    switch (value) {
    case HapticStrength::light: return "light";
    case HapticStrength::medium: return "medium";
    case HapticStrength::crisp: return "crisp";
    // Off is a real case with its own text, so a lookup of "off" succeeds and differs from the
    // nullopt of an unknown string.
    case HapticStrength::off: return "off";
    }
    return {};
}

std::optional<HapticStrength> hapticStrengthFromRaw(std::string_view raw) {
    return enumFromRaw<HapticStrength>(raw);
}

std::string_view title(HapticStrength value) {
    switch (value) {
    case HapticStrength::light: return "Light";
    case HapticStrength::medium: return "Medium";
    case HapticStrength::crisp: return "Crisp";
    case HapticStrength::off: return "Off";
    }
    return {};
}

} // namespace orvane
