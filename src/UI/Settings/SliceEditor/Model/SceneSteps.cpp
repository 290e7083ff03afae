/*
 * Turns a Scene's steps into rows for display and makes the edits those rows offer. An edit
 * usually runs from `of`, which takes the steps out of a slice, through one of the list functions
 * to `with`, which puts them back in a copy. The list functions take the steps by value and hand
 * them back unchanged when an index is out of range or the edit is not allowed, so callers need no
 * checks of their own.
 */
#include "UI/Settings/SliceEditor/Model/SceneSteps.hpp"

#include "Core/Actions/Catalog/ActionLibrary.hpp"
#include "Core/Knob/Catalog/KnobLibrary.hpp"
#include "Core/Ring/RingAction.hpp"

#include <utility>

namespace orvane {

namespace {

std::string sceneActionTitle(std::string_view id) {
    if (const auto* entry = ActionLibrary::entry(id)) return entry->title;
    // A stored step may name an id the catalog lacks; showing the raw id keeps its row
    // recognisable.
    return std::string(id);
}

std::string sceneKnobTitle(std::string_view id) {
    if (const auto* entry = KnobLibrary::entry(id)) return entry->title;
    return std::string(id);
}

} // namespace

std::vector<SceneSteps::Option> SceneSteps::actionOptions() {
    std::vector<Option> options;
    // Which ids are offered, and in what order, is decided by RingAction's list; the catalog only
    // supplies titles.
    for (std::string_view id : RingAction::sceneActionIDs) options.push_back({std::string(id), sceneActionTitle(id)});
    return options;
}

std::vector<SceneSteps::Option> SceneSteps::knobOptions() {
    std::vector<Option> options;
    for (std::string_view id : RingAction::sceneKnobIDs) options.push_back({std::string(id), sceneKnobTitle(id)});
    return options;
}

std::string SceneSteps::levelText(std::string_view knobID, double level) {
    const auto* entry = KnobLibrary::entry(knobID);
    if (!entry) return std::string(knobID);
    std::string text = entry->knob.text(level);
    const std::string& unit = entry->knob.unit();
    // The percent sign follows the number directly and other units take a space, as in "40%" and
    // "5 min"; a Knob without a unit shows the bare number.
    if (unit == "%") return text + unit;
    if (!unit.empty()) text += " " + unit;
    return text;
}

std::vector<SceneSteps::Row> SceneSteps::rows(const std::vector<SceneStep>& steps) {
    std::vector<Row> rows;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        Row row;
        row.number = std::to_string(i + 1);
        row.movesEarlier = i > 0;
        // The same limit as in `removing`, so the button is not offered where the edit would do
        // nothing.
        row.removable = steps.size() > 1;
        if (const auto* action = steps[i].asAction()) {
            row.title = sceneActionTitle(action->id);
        } else if (const auto* level = steps[i].asLevel()) {
            row.title = sceneKnobTitle(level->knobID);
            // A level step whose Knob is not in the catalog gets a title but no level or stepper,
            // as there is no range or step to build them from.
            if (const auto* entry = KnobLibrary::entry(level->knobID)) {
                row.level = level->value;
                row.levelText = levelText(level->knobID, level->value);
                row.stepper = Stepper{entry->knob.range().lower, entry->knob.range().upper, entry->knob.step()};
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::optional<std::vector<SceneStep>> SceneSteps::of(const SliceDefinition& slice) {
    // A slice without a Scene gives nothing, which callers can tell apart from a Scene with an
    // empty list.
    if (const auto* action = slice.content.asAction())
        if (const auto* scene = action->as<RingAction::Scene>()) return scene->steps;
    return std::nullopt;
}

SliceDefinition SceneSteps::with(const SliceDefinition& slice, std::vector<SceneStep> steps) {
    SliceDefinition changed = slice;
    changed.content = SliceDefinition::Content::action(RingAction::scene(std::move(steps)));
    return changed;
}

std::vector<SceneStep> SceneSteps::settingAction(std::vector<SceneStep> steps, std::size_t index, std::string id) {
    if (index < steps.size()) steps[index] = SceneStep::action(std::move(id));
    return steps;
}

std::vector<SceneStep> SceneSteps::settingKnob(std::vector<SceneStep> steps, std::size_t index, std::string knobID) {
    const auto* entry = KnobLibrary::entry(knobID);
    // The step takes the new Knob's own value, since the old level belongs to another Knob's
    // range. An unknown Knob leaves the step as it was.
    if (index < steps.size() && entry) steps[index] = SceneStep::level(std::move(knobID), entry->knob.value());
    return steps;
}

std::vector<SceneStep> SceneSteps::settingLevel(std::vector<SceneStep> steps, std::size_t index, double level) {
    if (index >= steps.size()) return steps;
    // The replacement is fully built from `current` before it overwrites the step that `current`
    // points into. The level is stored as given, without clamping, and an action step is left
    // alone.
    if (const auto* current = steps[index].asLevel()) steps[index] = SceneStep::level(current->knobID, level);
    return steps;
}

std::vector<SceneStep> SceneSteps::movingEarlier(std::vector<SceneStep> steps, std::size_t index) {
    // In A, B, C index 2 gives A, C, B; index 0 has nothing before it, and testing it first keeps
    // index - 1 from wrapping.
    if (index > 0 && index < steps.size()) std::swap(steps[index - 1], steps[index]);
    return steps;
}

std::vector<SceneStep> SceneSteps::removing(std::vector<SceneStep> steps, std::size_t index) {
    // The last remaining step is kept, so removing never empties a Scene.
    if (steps.size() > 1 && index < steps.size()) steps.erase(steps.begin() + static_cast<std::ptrdiff_t>(index));
    return steps;
}

std::vector<SceneStep> SceneSteps::adding(std::vector<SceneStep> steps) {
    // The new step goes to the end with a preset action, which `settingAction` or `settingKnob`
    // can then replace.
    if (canAdd(steps)) steps.push_back(SceneStep::action(std::string(addedAction)));
    return steps;
}

} // namespace orvane
