/*
 * Converts the dead zone sizes to radii and back, and reads and writes them as JSON numbers.
 */
#include "Core/Ring/RingDeadZone.hpp"

namespace orvane {

double rawValue(RingDeadZone value) {
    switch (value) {
    case RingDeadZone::small: return 8;
    case RingDeadZone::standard: return 16;
    case RingDeadZone::large: return 24;
    case RingDeadZone::extraLarge: return 32;
    }
    return 16;
}

std::optional<RingDeadZone> ringDeadZoneFromRaw(double raw) {
    for (const auto zone : kAllRingDeadZones) {
        // Exact equality works because double holds these small whole numbers exactly; 16.5 or NaN
        // matches no zone and ends in nullopt.
        if (rawValue(zone) == raw) return zone;
    }
    return std::nullopt;
}

json::Json toJson(RingDeadZone value) {
    return json::number(rawValue(value));
}

RingDeadZone ringDeadZoneFromJson(const json::Json& value) {
    const auto zone = ringDeadZoneFromRaw(json::asDouble(value, "deadZone"));
    if (!zone) json::throwUnlisted(value.dump(), "deadZone");
    return *zone;
}

} // namespace orvane
