#include "UI/Settings/Editor/Model/RingEditorHeaderModel.hpp"

#include "Core/Actions/AppName.hpp"

#include <algorithm>
#include <cctype>

namespace orvane {

std::string RingEditorHeaderModel::title(const std::optional<Ring>& shown) { return shown ? shown->name() : "Rings"; }

std::string RingEditorHeaderModel::subtitle(const EditorRingID& ring, const std::optional<RingDefinition>& definition,
                                            const RingOpening& opening, const Workspace* workspace) {
    if (const AppRingFamily* family = ring.presetFamily()) {
        // The family titles are plain ASCII.
        std::string lowered(orvane::title(*family));
        std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return "Opens over " + lowered + " apps when enabled · Tab switches to Everyday";
    }
    if (*ring.storedID() == RingDefinition::everydayID) {
        // The key as this desktop's keyboards name it.
        const std::string key(keyName(opening.key));
        switch (opening.gesture) {
        case RingOpening::Gesture::hold: return "Hold " + key + " anywhere";
        case RingOpening::Gesture::wheel: return "Hold " + key + " and turn the wheel anywhere";
        case RingOpening::Gesture::none: return "Turn on “Hold trigger + mouse wheel” to open it with " + key;
        }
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
