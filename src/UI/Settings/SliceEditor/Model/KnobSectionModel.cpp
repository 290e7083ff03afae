/*
 * Connects a slice, which refers to its Knob by identifier, with the catalog Knobs and the Custom
 * Knobs of the file. Edits are made on copies and passed to the caller's save functions, where an
 * empty answer means success and a sentence means refusal. Identifiers are looked up in the
 * catalog before the Custom Knobs, so new ones must be unique across both.
 */
#include "UI/Settings/SliceEditor/Model/KnobSectionModel.hpp"

#include "Core/Store/RingDefinition.hpp"

#include <set>

namespace orvane {

namespace {

constexpr const char* kNewKnobID = "custom-knob";
constexpr const char* kNewKnobTitle = "Custom Knob";
constexpr const char* kNewKnobSymbol = "dial.medium";
// The bracket keys of the ANSI layout: the usual step down and up of an app's own shortcuts.
constexpr std::uint16_t kLeftBracket = 33;
constexpr std::uint16_t kRightBracket = 30;

} // namespace

std::vector<KnobSectionModel::Target> KnobSectionModel::targets(std::string_view knobID, const KnobsFile& knobs) {
    std::vector<Target> rows;
    for (const auto& entry : KnobLibrary::entries()) rows.push_back({entry.id, entry.title});
    if (knobID == KnobLibrary::seek().id()) rows.push_back({std::string(knobID), "Seek (Media)"});
    for (std::size_t i = 0; i < knobs.custom.size(); ++i) {
        rows.push_back({knobs.custom[i].id, knobs.custom[i].title, i == 0});
    }
    return rows;
}

std::optional<SliceDefinition> KnobSectionModel::choose(const SliceDefinition& slice, std::string_view id,
                                                        const KnobsFile& knobs) {
    auto chosen = SliceDefinition::knob(id, slice.id, knobs);
    // The factory receives the slice's id but not its tint, so the tint has to be carried over
    // here or choosing another Knob would lose it.
    if (chosen) chosen->tint = slice.tint;
    return chosen;
}

CustomKnobDefinition KnobSectionModel::newCustomKnob(const KnobsFile& knobs) {
    std::set<std::string> taken;
    for (const auto& custom : knobs.custom) taken.insert(custom.id);
    // Catalog ids count as taken because `details` tries the catalog first: a Custom Knob sharing
    // such an id would never show its editor.
    for (const auto& entry : KnobLibrary::entries()) taken.insert(entry.id);
    CustomKnobDefinition knob;
    knob.id = RingDefinition::unique(kNewKnobID, taken);
    knob.title = kNewKnobTitle;
    knob.symbol = kNewKnobSymbol;
    knob.decrease = KeyChord{kLeftBracket, {}};
    knob.increase = KeyChord{kRightBracket, {}};
    knob.detents = DetentSensitivity::medium;
    return knob;
}

void KnobSectionModel::addCustomKnob(const SliceDefinition& slice, const KnobsFile& knobs, const SaveKnobs& saveKnobs,
                                     const SaveSlice& saveSlice) {
    KnobsFile changed = knobs;
    changed.custom.push_back(newCustomKnob(knobs));
    // Read back from the stored entry, since the id gains a suffix when "custom-knob" is already
    // taken.
    const std::string id = changed.custom.back().id;
    // A problem sentence stops here. Saving the Knob before the slice means the slice is never
    // sent for saving with an id whose Knob was refused.
    if (saveKnobs(changed)) return;
    SliceDefinition pointed = slice;
    pointed.title = kNewKnobTitle;
    pointed.symbol = kNewKnobSymbol;
    pointed.content = SliceContent::knob(id);
    saveSlice(pointed);
}

KnobSectionModel::Details KnobSectionModel::details(std::string_view knobID, const KnobsFile& knobs) {
    Details shown;
    // The catalog entry is passed on as a pointer into the library, while a Custom Knob is copied
    // and so outlives changes to `knobs`.
    if (const auto* entry = KnobLibrary::entry(knobID)) {
        shown.catalog = entry;
        shown.showsLevels = !entry->knob.isRelative();
        return shown;
    }
    for (const auto& custom : knobs.custom) {
        if (custom.id == knobID) {
            shown.custom = custom;
            break;
        }
    }
    return shown;
}

KnobsFile KnobSectionModel::replacingCustom(const KnobsFile& knobs, std::string_view knobID,
                                            const CustomKnobDefinition& edited) {
    KnobsFile changed = knobs;
    for (auto& custom : changed.custom) {
        if (custom.id == knobID) {
            custom = edited;
            // Stopping at the first match edits the same Custom Knob that `details` shows, even if
            // an id occurs twice.
            break;
        }
    }
    return changed;
}

std::string KnobSectionModel::levelsProblem(const KnobLibrary::Entry& entry) {
    const auto& range = entry.knob.range();
    return "Up to eight numbers from " + KnobsFile::formatLevel(range.lower) + " to " +
           KnobsFile::formatLevel(range.upper) + ", separated by commas";
}

KnobSectionModel::Answer KnobSectionModel::commitLevels(const KnobsFile& knobs, std::string_view text,
                                                        const KnobLibrary::Entry& entry, const SaveKnobs& saveKnobs) {
    // Parsing gives a whole new file or nothing, so a bad list never reaches the save. The caller
    // gets one kind of answer for both a parse and a save problem.
    const auto changed = knobs.settingLevels(text, entry);
    if (!changed) return levelsProblem(entry);
    return saveKnobs(*changed);
}

} // namespace orvane
