#pragma once

#include "Core/Models/EnumCases.hpp"

#include <array>
#include <optional>
#include <string_view>

namespace orvane {

// Where a resting thumb arms a corner spin.
enum class CornerThumbZone { eitherLeft, bottomLeft, topLeft, eitherRight };

template <>
struct EnumCases<CornerThumbZone> {
    static constexpr std::array values{CornerThumbZone::eitherLeft, CornerThumbZone::bottomLeft,
                                       CornerThumbZone::topLeft, CornerThumbZone::eitherRight};
};

std::string_view rawValue(CornerThumbZone value);
std::optional<CornerThumbZone> cornerThumbZoneFromRaw(std::string_view raw);
std::string_view title(CornerThumbZone value);

// Whether a trackpad point (0…1 on both axes, y up, origin at the bottom left) lies in the zone. Points outside the
// pad or with a NaN coordinate never do.
bool contains(CornerThumbZone zone, double x, double y);

} // namespace orvane
