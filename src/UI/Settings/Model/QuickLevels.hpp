#pragma once

#include "Core/Knob/Catalog/KnobLibrary.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

class RingStore;

// The Appearance pane's Quick Levels: which catalog Knobs offer them, and how a typed list of numbers reaches
// "knobs.json". A commit goes through the store's one Knobs path (check, store, compile, schedule the file) or
// leaves the store untouched and says why.
struct QuickLevels {
    // The catalog's entries in order, without the keystroke and "steps" Knobs, which count steps and so have no
    // levels to jump to.
    static std::vector<KnobLibrary::Entry> entries();
    // "Up to eight numbers, 0–100": the refusal of a text that is not a list of the Knob's numbers.
    static std::string rangeProblem(const KnobLibrary::Entry& entry);
    // The entry's title followed by " quick levels".
    static std::string accessibleName(const KnobLibrary::Entry& entry);
    // Stores the levels typed for `entry`; nothing when they are stored, else the sentence shown under the field.
    static std::optional<std::string> commit(RingStore& store, const KnobLibrary::Entry& entry, std::string_view text);
};

} // namespace orvane
