#pragma once

#include "Core/Ring/RingKnob.hpp"
#include "Core/Store/CustomKnobDefinition.hpp"
#include "Core/Support/Json.hpp"

#include <map>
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
    // Throws RingStoreError(invalid) for an identifier of nothing or quick levels that do not fit the Knob, and
    // passes on the error of a Custom Knob.
    RingKnob knob(std::string_view id) const;

    // Both keys always written; on reading each may be missing or null.
    json::Json toJson() const;
    static KnobsFile fromJson(const json::Json& value);

    bool operator==(const KnobsFile&) const = default;
};

} // namespace orvane
