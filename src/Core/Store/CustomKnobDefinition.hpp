#pragma once

#include "Base/Support/Json.hpp"
#include "Core/Models/DetentSensitivity.hpp"
#include "Core/Ring/KeyChord.hpp"
#include "Core/Ring/RingKnob.hpp"

#include <optional>
#include <string>

namespace orvane {

// A keystroke Knob the user defined: one chord per detent down, one per detent up, and an optional press.
struct CustomKnobDefinition {
    std::string id; // unique among Custom Knobs, never a catalog identifier
    std::string title;
    std::string symbol;
    KeyChord decrease;
    KeyChord increase;
    std::optional<KeyChord> press;
    std::optional<std::string> pressTitle;
    DetentSensitivity detents = DetentSensitivity::medium;

    // The compiled Knob. Throws RingStoreError(invalid) naming the title when the id is a catalog Knob's or "seek";
    // RingValidationError(invalidKnob) for an empty id or an invalid chord.
    RingKnob knob() const;

    // "press" and "pressTitle" are left out when unset; on reading they may be missing or null. json::DecodeError
    // for a missing required key, a wrong type or an unlisted "detents".
    json::Json toJson() const;
    static CustomKnobDefinition fromJson(const json::Json& value);

    bool operator==(const CustomKnobDefinition&) const = default;
};

} // namespace orvane
