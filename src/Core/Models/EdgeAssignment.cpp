/*
 * Gives each edge assignment its raw string and title, and derives from the raw string the
 * identifier of the Knob that the side turns. The raw strings thus serve both parsing and Knob
 * lookup.
 */
#include "Core/Models/EdgeAssignment.hpp"

namespace orvane {

std::string_view rawValue(EdgeAssignment value) {
    switch (value) {
    case EdgeAssignment::brightness: return "brightness";
    case EdgeAssignment::volume: return "volume";
    case EdgeAssignment::dimmer: return "dimmer";
    case EdgeAssignment::tabs: return "tabs";
    case EdgeAssignment::backlight: return "backlight";
    case EdgeAssignment::off: return "off";
    }
    return {};
}

std::optional<EdgeAssignment> edgeAssignmentFromRaw(std::string_view raw) {
    // "off" parses to a case like the others; nullopt means the text matched none of them.
    return enumFromRaw<EdgeAssignment>(raw);
}

std::string_view title(EdgeAssignment value) {
    switch (value) {
    case EdgeAssignment::brightness: return "Brightness";
    case EdgeAssignment::volume: return "Volume";
    case EdgeAssignment::dimmer: return "Room Dimmer";
    case EdgeAssignment::tabs: return "Tab Flip";
    case EdgeAssignment::backlight: return "Keyboard Backlight";
    case EdgeAssignment::off: return "Off";
    }
    return {};
}

std::optional<std::string_view> knobID(EdgeAssignment value) {
    // The Knob identifiers match the raw values, except that off turns nothing.
    if (value == EdgeAssignment::off) return std::nullopt;
    // Changing a raw string also changes the Knob identifier: volume gives "volume", and dimmer
    // gives "dimmer", not its title "Room Dimmer".
    return rawValue(value);
}

} // namespace orvane
