/*
 * Maps Ring styles to raw strings and titles, and raw strings back to styles.
 */
#include "Core/Models/RingStyle.hpp"

namespace orvane {

std::string_view rawValue(RingStyle value) {
    switch (value) {
    case RingStyle::segmentedGlass: return "segmentedGlass";
    case RingStyle::floatingPlates: return "floatingPlates";
    }
    return {};
}

std::optional<RingStyle> ringStyleFromRaw(std::string_view raw) {
    // Matching is exact: "floatingPlates" is found, "Floating Plates" is not.
    return enumFromRaw<RingStyle>(raw);
}

std::string_view title(RingStyle value) {
    switch (value) {
    case RingStyle::segmentedGlass: return "Segmented Glass";
    case RingStyle::floatingPlates: return "Floating Plates";
    }
    return {};
}

} // namespace orvane
