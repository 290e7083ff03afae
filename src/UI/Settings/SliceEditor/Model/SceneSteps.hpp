#pragma once

#include "Core/Ring/SceneStep.hpp"
#include "Core/Store/SliceDefinition.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// The rules of the scene editor: what its rows say and offer, and the whole new list of steps each of its edits
// makes. A stored scene holds 1 to 4 steps; the edits keep the list inside that, so an edit the rows do not offer
// (a fifth step, removing the last one, moving the first one earlier, a position past the end) gives the list back
// unchanged.
class SceneSteps {
public:
    static constexpr std::size_t maxSteps = 4;
    static constexpr std::string_view explanation =
        "Steps run in order. A failure stops the chain; earlier changes are kept.";
    static constexpr std::string_view actionsSection = "Actions";
    static constexpr std::string_view levelsSection = "Set level";
    // The Action a new step runs.
    static constexpr std::string_view addedAction = "hideOthers";

    // One item of a step's menu: a catalog identifier and the title shown for it.
    struct Option {
        std::string id;
        std::string title;
        bool operator==(const Option&) const = default;
    };
    // The scene Actions and the scene Knobs, in menu order, by their catalog titles (the identifier when the
    // catalog has none).
    static std::vector<Option> actionOptions();
    static std::vector<Option> knobOptions();

    // The stepper of a level step: the Knob's range and step.
    struct Stepper {
        double lower = 0;
        double upper = 0;
        double step = 1;
    };

    // What one row shows.
    struct Row {
        std::string number; // "1" for the first step
        std::string title;  // the catalog title of the step's Action or Knob
        bool movesEarlier = false;
        bool removable = false;
        // For a level step of a catalog Knob: its level, the text of that level and the stepper.
        std::optional<double> level;
        std::string levelText;
        std::optional<Stepper> stepper;
    };
    static std::vector<Row> rows(const std::vector<SceneStep>& steps);
    static bool canAdd(const std::vector<SceneStep>& steps) { return steps.size() < maxSteps; }

    // The level as a Knob shows it, followed by its unit: "30%", "25 min"; the bare text for a Knob without a unit.
    static std::string levelText(std::string_view knobID, double level);

    // The steps of a scene slice; none for any other slice.
    static std::optional<std::vector<SceneStep>> of(const SliceDefinition& slice);
    // The slice holding a scene of these steps, everything else kept.
    static SliceDefinition with(const SliceDefinition& slice, std::vector<SceneStep> steps);

    // The edits, each giving the whole new list.
    static std::vector<SceneStep> settingAction(std::vector<SceneStep> steps, std::size_t index, std::string id);
    // The step sets the Knob to the Knob's own catalog value, also when it already named that Knob.
    static std::vector<SceneStep> settingKnob(std::vector<SceneStep> steps, std::size_t index, std::string knobID);
    // The step keeps its Knob at a new level.
    static std::vector<SceneStep> settingLevel(std::vector<SceneStep> steps, std::size_t index, double level);
    static std::vector<SceneStep> movingEarlier(std::vector<SceneStep> steps, std::size_t index);
    static std::vector<SceneStep> removing(std::vector<SceneStep> steps, std::size_t index);
    static std::vector<SceneStep> adding(std::vector<SceneStep> steps);
};

} // namespace orvane
