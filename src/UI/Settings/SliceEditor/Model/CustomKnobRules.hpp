#pragma once

#include "Core/Store/CustomKnobDefinition.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// The rules of the Custom Knob editor: each edit gives the whole definition with exactly the edited fields
// changed, or nothing when the edit is refused or changes nothing. Main thread only.
struct CustomKnobRules {
    static constexpr const char* kNameProblem = "Names need 1\u201340 characters";
    static constexpr const char* kExplanation =
        "Fine sends one shortcut every two detents, Medium one, Coarse two. No value is read back: the hub counts "
        "steps sent.";

    // The Knob under the typed name without surrounding spaces and tabs; nothing for an empty name or one of more
    // than 40 characters.
    static std::optional<CustomKnobDefinition> renamed(const CustomKnobDefinition& knob, std::string_view typed);
    // The Left and Right recorders cannot clear their chord, so an absent chord changes nothing.
    static std::optional<CustomKnobDefinition> withDecrease(const CustomKnobDefinition& knob,
                                                            const std::optional<KeyChord>& chord);
    static std::optional<CustomKnobDefinition> withIncrease(const CustomKnobDefinition& knob,
                                                            const std::optional<KeyChord>& chord);
    // A press keeps its title, or is titled "Press" when it had none; clearing the press clears its title too.
    static CustomKnobDefinition withPress(const CustomKnobDefinition& knob, const std::optional<KeyChord>& chord);
    static CustomKnobDefinition withDetents(const CustomKnobDefinition& knob, DetentSensitivity detents);
    // "Fine", "Medium", "Coarse": the sizes' raw names capitalised, in order.
    static std::vector<std::string> detentTitles();
};

} // namespace orvane
