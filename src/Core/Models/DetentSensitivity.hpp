#pragma once

#include "Core/Models/EnumCases.hpp"

#include <array>
#include <optional>
#include <string_view>

namespace orvane {

// The size of one detent of a spin.
enum class DetentSensitivity { fine, medium, coarse };

template <>
struct EnumCases<DetentSensitivity> {
    static constexpr std::array values{DetentSensitivity::fine, DetentSensitivity::medium, DetentSensitivity::coarse};
};

std::string_view rawValue(DetentSensitivity value);
std::optional<DetentSensitivity> detentSensitivityFromRaw(std::string_view raw);
std::string_view title(DetentSensitivity value);
double degreesPerDetent(DetentSensitivity value);
// Whole detents in one turn: 360° over the detent size, rounded half away from zero.
int ticksPerRevolution(DetentSensitivity value);

} // namespace orvane
