/*
 * Declares the Ring styles and their order for the shared helpers.
 */
#pragma once

#include "Core/Models/EnumCases.hpp"

#include <array>
#include <optional>
#include <string_view>

namespace orvane {

// How the Ring's slices are drawn.
enum class RingStyle { segmentedGlass, floatingPlates };

template <>
struct EnumCases<RingStyle> {
    // caseAt gives segmentedGlass for 0, floatingPlates for 1 and nullopt for 2.
    static constexpr std::array values{RingStyle::segmentedGlass, RingStyle::floatingPlates};
};

std::string_view rawValue(RingStyle value);
std::optional<RingStyle> ringStyleFromRaw(std::string_view raw);
std::string_view title(RingStyle value);

} // namespace orvane
