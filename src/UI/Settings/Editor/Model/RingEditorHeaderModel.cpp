#include "UI/Settings/Editor/Model/RingEditorHeaderModel.hpp"

#include "Core/Actions/AppName.hpp"

#include <algorithm>
#include <cctype>

namespace orvane {

std::string RingEditorHeaderModel::title(const std::optional<Ring>& shown) { return shown ? shown->name() : "Rings"; }

std::string RingEditorHeaderModel::subtitle(const EditorRingID& ring, const std::optional<RingDefinition>& definition,
                                            TriggerModifier trigger, const Workspace* workspace) {
    if (const AppRingFamily* family = ring.presetFamily()) {
        // The family titles are plain ASCII.
        std::string lowered(orvane::title(*family));
        std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return "Opens over " + lowered + " apps when enabled · Tab switches to Everyday";
    }
    if (*ring.storedID() == RingDefinition::everydayID) {
        // The key as this desktop's keyboards name it. Held alone only the Fn key opens the Ring; every other
        // trigger key opens it with a turn of the wheel while it is held.
        const std::string key(keyName(trigger));
        if (trigger == TriggerModifier::fn) return "Hold " + key + " anywhere";
        return "Hold " + key + " and turn the wheel anywhere";
    }
    if (!definition) return {};
    if (!definition->enabled) return "Off · Review this Ring, then enable it in Ring settings";
    if (definition->apps.empty()) return "Shares the trigger · Tab from Everyday reaches it";
    std::string apps;
    for (const auto& id : definition->apps) {
        if (!apps.empty()) apps += ", ";
        apps += appName(workspace, id);
    }
    return "App Ring · " + apps;
}

std::string RingEditorHeaderModel::presetSwitchLabel(AppRingFamily family) {
    return "Enable " + std::string(orvane::title(family)) + " App Ring";
}

} // namespace orvane
