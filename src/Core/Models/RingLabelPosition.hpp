/*
 * Declares the label positions and registers them for lookup by raw string and by index.
 */
#pragma once

#include "Core/Models/EnumCases.hpp"

#include <array>
#include <optional>
#include <string_view>

namespace orvane {

// Where a slice's title is shown.
enum class RingLabelPosition { under, inPlate, hub, hidden };

template <>
struct EnumCases<RingLabelPosition> {
    // A new position must be added here too, or enumFromRaw, caseAt and caseTitles will leave it
    // out.
    static constexpr std::array values{RingLabelPosition::under, RingLabelPosition::inPlate, RingLabelPosition::hub, RingLabelPosition::hidden};
};

std::string_view rawValue(RingLabelPosition value);
std::optional<RingLabelPosition> ringLabelPositionFromRaw(std::string_view raw);
std::string_view title(RingLabelPosition value);

} // namespace orvane
