#pragma once

#include "Core/Knob/Catalog/KnobLibrary.hpp"
#include "Core/Store/CustomKnobDefinition.hpp"
#include "Core/Store/KnobsFile.hpp"
#include "Core/Store/SliceDefinition.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// The rules of the slice editor's Knob section: the Knobs a slice may turn, the new Custom Knob, what the section
// shows of the chosen Knob, and how quick levels and Custom Knob edits reach "knobs.json". Each change is handed
// to the caller's save, which answers with a problem sentence or nothing. Main thread only.
struct KnobSectionModel {
    using Answer = std::optional<std::string>;
    using SaveSlice = std::function<Answer(const SliceDefinition&)>;
    using SaveKnobs = std::function<Answer(const KnobsFile&)>;

    // One row of the Knob target menu; the first Custom Knob comes after a divider.
    struct Target {
        std::string id;
        std::string title;
        bool afterDivider = false;
    };
    // The catalog Knobs in order, the seek Knob only while the slice already turns it (it belongs to the Media
    // Ring and is not offered otherwise), then the Custom Knobs in stored order.
    static std::vector<Target> targets(std::string_view knobID, const KnobsFile& knobs);
    // The slice turned to the Knob `id`, titled and drawn as that Knob; nothing when `id` names no Knob.
    static std::optional<SliceDefinition> choose(const SliceDefinition& slice, std::string_view id,
                                                 const KnobsFile& knobs);

    // A Custom Knob with the defaults, under "custom-knob" or the first free "custom-knob-N" among the Custom and
    // catalog Knobs.
    static CustomKnobDefinition newCustomKnob(const KnobsFile& knobs);
    // Stores a new Custom Knob and then points the slice at it; a refused Knob leaves the slice alone.
    static void addCustomKnob(const SliceDefinition& slice, const KnobsFile& knobs, const SaveKnobs& saveKnobs,
                              const SaveSlice& saveSlice);

    // What the section shows under the target for a Knob identifier: a catalog Knob's summary (with the quick
    // levels when the Knob jumps to values), a Custom Knob's editor, or nothing (the seek Knob, an unknown id).
    struct Details {
        const KnobLibrary::Entry* catalog = nullptr;
        bool showsLevels = false;
        std::optional<CustomKnobDefinition> custom;
    };
    static Details details(std::string_view knobID, const KnobsFile& knobs);
    // The file with `edited` in place of the first Custom Knob named `knobID`; unchanged when there is none.
    static KnobsFile replacingCustom(const KnobsFile& knobs, std::string_view knobID,
                                     const CustomKnobDefinition& edited);

    // "Up to eight numbers from 0 to 100, separated by commas" for the entry's range.
    static std::string levelsProblem(const KnobLibrary::Entry& entry);
    // Reads the typed levels and saves them; a text that is not a list of the Knob's numbers is refused with
    // `levelsProblem` before anything is saved.
    static Answer commitLevels(const KnobsFile& knobs, std::string_view text, const KnobLibrary::Entry& entry,
                               const SaveKnobs& saveKnobs);
};

} // namespace orvane
