#pragma once

#include "Core/Models/EnumCases.hpp"

#include <array>
#include <optional>
#include <string_view>

namespace orvane {

// What one Edge Slider side controls.
enum class EdgeAssignment { brightness, volume, dimmer, tabs, backlight, off };

template <>
struct EnumCases<EdgeAssignment> {
    static constexpr std::array values{EdgeAssignment::brightness, EdgeAssignment::volume, EdgeAssignment::dimmer,
                                       EdgeAssignment::tabs,       EdgeAssignment::backlight, EdgeAssignment::off};
};

std::string_view rawValue(EdgeAssignment value);
std::optional<EdgeAssignment> edgeAssignmentFromRaw(std::string_view raw);
std::string_view title(EdgeAssignment value);
// The catalog Knob the side turns; none for off.
std::optional<std::string_view> knobID(EdgeAssignment value);

} // namespace orvane
