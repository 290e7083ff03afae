/*
 * Declares the haptic strengths and lists them for the generic enumeration helpers.
 */
#pragma once

#include "Core/Models/EnumCases.hpp"

#include <array>
#include <optional>
#include <string_view>

namespace orvane {

// How strongly detents are felt on the trackpad.
enum class HapticStrength { light, medium, crisp, off };

template <>
struct EnumCases<HapticStrength> {
    // Off comes last, at index 3; reordering the list would change what caseIndex and caseAt
    // return for the same choice.
    static constexpr std::array values{HapticStrength::light, HapticStrength::medium, HapticStrength::crisp,
                                       HapticStrength::off};
};

std::string_view rawValue(HapticStrength value);
std::optional<HapticStrength> hapticStrengthFromRaw(std::string_view raw);
std::string_view title(HapticStrength value);

} // namespace orvane
