#pragma once

#include "Base/Support/Json.hpp"

#include <array>
#include <optional>

namespace orvane {

// The radius around the Ring's anchor in which nothing is selected; the raw value is in points.
enum class RingDeadZone { small, standard, large, extraLarge };

inline constexpr std::array kAllRingDeadZones{RingDeadZone::small, RingDeadZone::standard, RingDeadZone::large,
                                              RingDeadZone::extraLarge};

double rawValue(RingDeadZone value);
// Only exactly 8, 16, 24 or 32.
std::optional<RingDeadZone> ringDeadZoneFromRaw(double raw);

// Stored as its raw value (a JSON number); any other value throws json::DecodeError.
json::Json toJson(RingDeadZone value);
RingDeadZone ringDeadZoneFromJson(const json::Json& value);

} // namespace orvane
