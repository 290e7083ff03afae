/*
 * Converts Ring cues to their text names and back, leaving the search by name to enumFromRaw.
 */
#include "Core/Feel/RingSoundCue.hpp"

namespace orvane {

std::string_view rawValue(RingSoundCue value) {
    switch (value) {
    case RingSoundCue::focus: return "focus";
    case RingSoundCue::open: return "open";
    case RingSoundCue::fire: return "fire";
    }
    // Reached only by a value outside the enum.
    return {};
}

std::optional<RingSoundCue> ringSoundCueFromRaw(std::string_view raw) {
    return enumFromRaw<RingSoundCue>(raw);
}

} // namespace orvane
