#pragma once

#include "Base/Support/Json.hpp"
#include "Core/Ring/KeyChord.hpp"

#include <optional>

namespace orvane {

// The keystrokes of a keystroke Knob.
struct KnobShortcuts {
    KeyChord decrease; // one step down
    KeyChord increase; // one step up
    std::optional<KeyChord> press;

    // Every chord it holds is valid.
    bool isValid() const;

    // {"decrease": chord, "increase": chord, "press"?: chord}; "press" is left out when unset.
    json::Json toJson() const;
    static KnobShortcuts fromJson(const json::Json& value);

    bool operator==(const KnobShortcuts&) const = default;
};

} // namespace orvane
