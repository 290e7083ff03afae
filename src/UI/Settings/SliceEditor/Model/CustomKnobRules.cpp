/*
 * Applies one edit at a time to a copy of the Custom Knob, so the caller's definition stays as it
 * was and storing the result is left to the caller. Edits that can be refused answer with an
 * optional; the press and detent edits give a definition for any input.
 */
#include "UI/Settings/SliceEditor/Model/CustomKnobRules.hpp"

#include "Base/Support/Text.hpp"

#include <cctype>

namespace orvane {

namespace {

constexpr std::size_t kMaxNameLength = 40;

} // namespace

std::optional<CustomKnobDefinition> CustomKnobRules::renamed(const CustomKnobDefinition& knob,
                                                             std::string_view typed) {
    std::string name = text::trimmedSpacesAndTabs(typed);
    // Length is counted after trimming and in graphemes, so a letter with a combining accent
    // counts once: 40 pass, 41 are refused.
    if (name.empty() || text::graphemeCount(name) > kMaxNameLength) return std::nullopt;
    CustomKnobDefinition changed = knob;
    changed.title = std::move(name);
    return changed;
}

std::optional<CustomKnobDefinition> CustomKnobRules::withDecrease(const CustomKnobDefinition& knob,
                                                                  const std::optional<KeyChord>& chord) {
    if (!chord) return std::nullopt;
    CustomKnobDefinition changed = knob;
    changed.decrease = *chord;
    return changed;
}

std::optional<CustomKnobDefinition> CustomKnobRules::withIncrease(const CustomKnobDefinition& knob,
                                                                  const std::optional<KeyChord>& chord) {
    if (!chord) return std::nullopt;
    CustomKnobDefinition changed = knob;
    changed.increase = *chord;
    return changed;
}

CustomKnobDefinition CustomKnobRules::withPress(const CustomKnobDefinition& knob,
                                                const std::optional<KeyChord>& chord) {
    CustomKnobDefinition changed = knob;
    changed.press = chord;
    // Unlike the two turn edits, an absent chord is a real edit here; dropping the title with it
    // leaves no title without a press.
    if (!chord) {
        changed.pressTitle.reset();
    } else if (!changed.pressTitle) {
        changed.pressTitle = "Press";
    }
    return changed;
}

CustomKnobDefinition CustomKnobRules::withDetents(const CustomKnobDefinition& knob, DetentSensitivity detents) {
    CustomKnobDefinition changed = knob;
    changed.detents = detents;
    return changed;
}

std::vector<std::string> CustomKnobRules::detentTitles() {
    std::vector<std::string> titles;
    for (const auto size : allCases<DetentSensitivity>()) {
        std::string name(rawValue(size));
        // Taking the front needs a non-empty raw name. Titles keep the order of the cases, so a
        // title's index is also its case's index.
        name.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(name.front())));
        titles.push_back(std::move(name));
    }
    return titles;
}

} // namespace orvane
