/*
 * Maps each motion style to its raw string and its display title, and reads the raw string back
 * through enumFromRaw.
 */
#include "Core/Ring/RingConstruction.hpp"

namespace orvane {

std::string_view rawValue(RingConstruction value) {
    // There is no default label, so a compiler that checks switches can warn when a new enumerator
    // lacks a case.
    switch (value) {
    case RingConstruction::bloom: return "bloom";
    case RingConstruction::rise: return "rise";
    case RingConstruction::unfold: return "unfold";
    case RingConstruction::snap: return "snap";
    }
    return {};
}

std::optional<RingConstruction> ringConstructionFromRaw(std::string_view raw) {
    return enumFromRaw<RingConstruction>(raw);
}

std::string_view title(RingConstruction value) {
    switch (value) {
    case RingConstruction::bloom: return "Bloom";
    case RingConstruction::rise: return "Rise";
    case RingConstruction::unfold: return "Unfold";
    case RingConstruction::snap: return "Snap";
    }
    return {};
}

} // namespace orvane
