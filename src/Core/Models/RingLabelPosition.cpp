/*
 * Holds the raw strings and titles of the label positions, with a lookup from raw string to
 * position.
 */
#include "Core/Models/RingLabelPosition.hpp"

namespace orvane {

std::string_view rawValue(RingLabelPosition value) {
    switch (value) {
    case RingLabelPosition::under: return "under";
    case RingLabelPosition::inPlate: return "inPlate";
    case RingLabelPosition::hub: return "hub";
    case RingLabelPosition::hidden: return "hidden";
    }
    return {};
}

std::optional<RingLabelPosition> ringLabelPositionFromRaw(std::string_view raw) {
    // The lookup walks the listed cases and compares each rawValue, so "inPlate" is found, but the
    // title "In plate" gives nullopt.
    return enumFromRaw<RingLabelPosition>(raw);
}

std::string_view title(RingLabelPosition value) {
    switch (value) {
    case RingLabelPosition::under: return "Under";
    case RingLabelPosition::inPlate: return "In plate";
    case RingLabelPosition::hub: return "Hub";
    case RingLabelPosition::hidden: return "Hidden";
    }
    return {};
}

} // namespace orvane
