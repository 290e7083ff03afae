/*
 * Tells which Edge Sliders are live and carries the settings to and from JSON. liveSides() asks
 * assignment() about each side, so the main switch is applied in one place and the two cannot
 * disagree.
 */
#include "Core/Store/EdgeSliderSettings.hpp"

namespace orvane {

EdgeAssignment EdgeSliderSettings::assignment(EdgeSide side) const {
    if (!enabled) return EdgeAssignment::off;
    return side == EdgeSide::left ? left : right;
}

std::set<EdgeSide> EdgeSliderSettings::liveSides() const {
    std::set<EdgeSide> sides;
    for (EdgeSide side : {EdgeSide::left, EdgeSide::right}) {
        if (assignment(side) != EdgeAssignment::off) sides.insert(side);
    }
    return sides;
}

json::Json EdgeSliderSettings::toJson() const {
    // Writes the fields themselves, not assignment(), so each side's choice survives while Edge
    // Sliders are off.
    return json::Json{{"enabled", enabled}, {"left", rawValue(left)}, {"right", rawValue(right)}};
}

EdgeSliderSettings EdgeSliderSettings::fromJson(const json::Json& value) {
    json::requireObject(value);
    return EdgeSliderSettings{
        json::requiredBool(value, "enabled"),
        json::asRawValue(json::required(value, "left"), "left", edgeAssignmentFromRaw),
        json::asRawValue(json::required(value, "right"), "right", edgeAssignmentFromRaw),
    };
}

} // namespace orvane
