/*
 * Supplies the texts, Add menu, button states and selection check for editing a Group's children.
 * It holds no children itself: callers pass in counts and indexes, and the only thing kept is the
 * menu.
 */
#include "UI/Settings/SliceEditor/Model/GroupChildrenRules.hpp"

#include "Core/Actions/Catalog/ActionLibrary.hpp"
#include "Core/Knob/Catalog/KnobLibrary.hpp"
#include "Core/Store/KnobsFile.hpp"
#include "UI/Settings/SliceEditor/Model/SliceKind.hpp"

namespace orvane {

std::string GroupChildrenRules::header(std::size_t count) { return "Children (" + std::to_string(count) + "/8)"; }

// Built on the first call and then shared, so the returned reference stays valid and the catalogs
// are walked once.
const std::vector<GroupChildrenRules::Section>& GroupChildrenRules::addMenu() {
    static const std::vector<Section> menu = [] {
        std::vector<Section> sections;
        for (const auto category : allCases<ActionLibrary::Category>()) {
            Section section{std::string(title(category)), {}};
            for (const auto& entry : ActionLibrary::entries()) {
                if (entry.category == category) section.items.push_back({entry.title, *SliceDefinition::action(entry.id)});
            }
            sections.push_back(std::move(section));
        }
        Section knobs{"Knob", {}};
        for (const auto& entry : KnobLibrary::entries()) {
            // An empty file is enough because the ids come from the Knob catalog, not from stored
            // Custom Knobs.
            knobs.items.push_back({entry.title, *SliceDefinition::knob(entry.id, std::nullopt, KnobsFile{})});
        }
        sections.push_back(std::move(knobs));
        sections.push_back({"", {{"Keystroke", sliceTemplate(SliceKind::keystroke, "keystroke", "")},
                                 {"Link", sliceTemplate(SliceKind::link, "link", "")}}});
        return sections;
    }();
    return menu;
}

GroupChildrenRules::Buttons GroupChildrenRules::buttons(const std::string& title, std::size_t index,
                                                        std::size_t count) {
    // Adding to the index avoids the wrap that count - 1 would give for a count of 0. Of three
    // children, index 0 moves only later and index 2 only earlier.
    return {index > 0, index + 1 < count, "Move " + title + " earlier", "Move " + title + " later",
            "Remove " + title};
}

std::optional<std::size_t> GroupChildrenRules::edited(std::optional<int> selected, std::size_t count) {
    // With three children 0 to 2 pass, while -1 or a selection left at 3 after a removal opens no
    // editor.
    if (!selected || *selected < 0 || static_cast<std::size_t>(*selected) >= count) return std::nullopt;
    return static_cast<std::size_t>(*selected);
}

} // namespace orvane
