#include "UI/Settings/Editor/Model/RingInspectorModel.hpp"

#include "Base/Support/Text.hpp"
#include "Core/Knob/Catalog/KnobLibrary.hpp"
#include "Core/Store/RingBuilder.hpp"

#include <algorithm>

namespace orvane {

std::string RingInspectorModel::heading(bool centerSelected) {
    return centerSelected ? "Center Hub Pin" : "Ring Details";
}

std::optional<std::string> RingInspectorModel::headingDetail(bool centerSelected) {
    if (!centerSelected) return std::nullopt;
    return "Turn a pinned Knob straight away without flicking.";
}

std::vector<RingInspectorModel::CenterOption> RingInspectorModel::centerOptions(const KnobsFile& knobs) {
    std::vector<CenterOption> options{{"", "None (neutral cancel)"}};
    for (const auto& entry : KnobLibrary::entries()) options.push_back({entry.id, entry.title});
    for (const auto& knob : knobs.custom) options.push_back({knob.id, knob.title});
    return options;
}

std::string RingInspectorModel::appsNote(const std::vector<std::string>& apps) {
    return apps.empty() ? "Shares the trigger: open Everyday and press Tab to reach this Ring."
                        : "Opens first over these apps; Tab still reaches Everyday.";
}

std::optional<std::string> RingInspectorModel::commitName(RingEditorController& editor, const std::string& typed) {
    const std::string name = text::trimmed(typed);
    const std::size_t length = text::graphemeCount(name);
    if (length < 1 || length > RingBuilder::kMaxNameLength) return "Names need 1–40 characters";
    // A refusal by the store shows in the editor's banner only.
    editor.edit([&](RingDefinition& ring) { ring.name = name; });
    return std::nullopt;
}

void RingInspectorModel::setEnabled(RingEditorController& editor, bool on) {
    editor.edit([on](RingDefinition& ring) { ring.enabled = on; });
}

void RingInspectorModel::setCenter(RingEditorController& editor, const std::string& knobID) {
    editor.edit([&](RingDefinition& ring) {
        ring.center = knobID.empty() ? std::nullopt : std::optional<std::string>(knobID);
    });
}

void RingInspectorModel::removeApp(RingEditorController& editor, const std::string& bundleID) {
    editor.edit([&](RingDefinition& ring) { std::erase(ring.apps, bundleID); });
}

void RingInspectorModel::assignApp(RingEditorController& editor, AppChooser& chooser) {
    const auto chosen = chooser.chooseApp();
    if (!chosen) return;
    const auto ring = editor.definition();
    if (!ring || std::find(ring->apps.begin(), ring->apps.end(), *chosen) != ring->apps.end()) return;
    editor.edit([&](RingDefinition& stored) { stored.apps.push_back(*chosen); });
}

namespace {

// Runs `act` on a confirmed answer while the Ring asked about is still the one on screen.
std::function<void(bool)> whileShown(const std::shared_ptr<RingEditorController>& editor, std::string id,
                                     std::function<void(RingEditorController&)> act) {
    return [weak = std::weak_ptr<RingEditorController>(editor), id = std::move(id), act = std::move(act)](bool yes) {
        const auto shown = weak.lock();
        if (!yes || !shown) return;
        if (const auto ring = shown->definition(); ring && ring->id == id) act(*shown);
    };
}

} // namespace

void RingInspectorModel::askReset(const std::shared_ptr<RingEditorController>& editor, ConfirmationAlert& alerts) {
    ConfirmationAlert::Question question;
    question.message = "Reset Everyday to its default?";
    question.detail =
        "Its slices, name and pinned Knob go back to how Orvane shipped. Custom Rings and Custom Knobs are kept.";
    question.confirmTitle = "Reset Everyday";
    alerts.ask(question, whileShown(editor, RingDefinition::everydayID, [](RingEditorController& shown) {
                   shown.edit([](RingDefinition& ring) { ring = RingDefinition::everyday(); });
               }));
}

void RingInspectorModel::askDelete(const std::shared_ptr<RingEditorController>& editor, ConfirmationAlert& alerts) {
    const auto ring = editor->definition();
    if (!ring) return;
    ConfirmationAlert::Question question;
    question.message = "Delete “" + ring->name + "”?";
    question.detail = "Export a backup in General first if you might want it back.";
    question.confirmTitle = "Delete Ring";
    alerts.ask(question, whileShown(editor, ring->id, [](RingEditorController& shown) { shown.deleteRing(); }));
}

} // namespace orvane
