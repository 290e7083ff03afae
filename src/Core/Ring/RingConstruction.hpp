#pragma once

#include "Core/Models/EnumCases.hpp"

#include <array>
#include <optional>
#include <string_view>

namespace orvane {

// The open and close motion style of the Ring.
enum class RingConstruction { bloom, rise, unfold, snap };

template <>
struct EnumCases<RingConstruction> {
    static constexpr std::array values{RingConstruction::bloom, RingConstruction::rise, RingConstruction::unfold,
                                       RingConstruction::snap};
};

std::string_view rawValue(RingConstruction value);
std::optional<RingConstruction> ringConstructionFromRaw(std::string_view raw);
// The raw value with its first letter capitalized.
std::string_view title(RingConstruction value);

} // namespace orvane
