#pragma once

#include "Core/Models/DetentSensitivity.hpp"
#include "Core/Ring/RingKnob.hpp"
#include "Core/Ring/RingSlice.hpp"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// The built-in catalog of Knobs: what a new slice, a hub or an Edge Slider starts from.
class KnobLibrary {
public:
    struct Entry {
        std::string id;
        std::string title;
        std::string symbol;
        RingKnob knob; // its id equals the entry's
        std::string summary;
        bool operator==(const Entry&) const = default;
    };

    // The ten core entries followed by the expansion, built once.
    static const std::vector<Entry>& entries();
    // Entries 11 to 18.
    static std::span<const Entry> expansion();
    // The first entry whose id equals `id` exactly; the seek Knob is not an entry.
    static const Entry* entry(std::string_view id);
    // The Knob of a catalog entry. Throws std::invalid_argument for an identifier the catalog lacks.
    static RingKnob knob(std::string_view id);
    // A Knob slice of a catalog entry: the given title or the entry's, the entry's symbol, the given Knob or the
    // entry's. Throws std::invalid_argument for an identifier the catalog lacks.
    static RingSlice slice(std::string_view id, std::optional<std::string> title = std::nullopt,
                           std::optional<RingKnob> knob = std::nullopt);
    // The media seek Knob, kept apart from the entries.
    static const RingKnob& seek();

    // A keystroke Knob of the user's own: "steps" over −1000…1000 at the sensitivity's step. The press title is
    // the given one (or "Press") only when there is a press chord. Throws RingValidationError(invalidKnob) for an
    // empty id or an invalid chord.
    static RingKnob custom(std::string id, KeyChord decrease, KeyChord increase, std::optional<KeyChord> press,
                           std::optional<std::string> pressTitle, DetentSensitivity detents);
    // 0.5 for fine, 1 for medium, 2 for coarse.
    static double customStep(DetentSensitivity detents);
};

} // namespace orvane
