#pragma once

#include "Base/Support/Json.hpp"
#include "Core/Knob/Catalog/KnobLibrary.hpp"
#include "Core/Ring/RingKnob.hpp"
#include "Core/Store/CustomKnobDefinition.hpp"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// The content of "knobs.json": the user's Custom Knobs and the quick levels that replace a Knob's own stops.
struct KnobsFile {
    std::vector<CustomKnobDefinition> custom;
    std::map<std::string, std::vector<double>> levels; // by Knob identifier

    // The compiled Knob for an identifier: the catalog's, the seek Knob, else the first Custom Knob with it (first
    // match wins), with its quick levels, sorted, as stops when it is neither a keystroke nor a "steps" Knob.
    // Throws RingStoreError(invalid) for an identifier of nothing or quick levels that do not fit a Knob that uses
    // them (an entry for a Knob that ignores levels is never checked), and passes on the error of a Custom Knob.
    RingKnob knob(std::string_view id) const;
    // The same, with the Custom Knob that has the identifier (the first, when several have it) already found, or
    // null when none has it. KnobFinder finds them for work that looks up many Knobs.
    RingKnob knob(std::string_view id, const CustomKnobDefinition* custom) const;

    // Quick levels as the user types them (KnobsFileLevels.cpp).

    // A whole number without a decimal point ("5", "-20"), anything else, and whole numbers too long to spell
    // out, in its shortest exact form ("0.25", "1e+300").
    static std::string formatLevel(double value);
    // The stored levels of the entry's Knob, else its own stops, joined with ", ".
    std::string levelsText(const KnobLibrary::Entry& entry) const;
    // A copy with the entry's levels read from comma-separated numbers, each snapped to the Knob's step; the entry
    // is dropped when they equal the Knob's own stops. Nothing for more than eight numbers or one that is not a
    // number inside the range.
    std::optional<KnobsFile> settingLevels(std::string_view text, const KnobLibrary::Entry& entry) const;

    // Both keys always written; on reading each may be missing or null.
    json::Json toJson() const;
    static KnobsFile fromJson(const json::Json& value);

    bool operator==(const KnobsFile&) const = default;
};

} // namespace orvane
