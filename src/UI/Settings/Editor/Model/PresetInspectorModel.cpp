#include "UI/Settings/Editor/Model/PresetInspectorModel.hpp"

#include "Core/Actions/AppName.hpp"
#include "Core/Models/EnumCases.hpp"

namespace orvane {

std::string PresetInspectorModel::heading(AppRingFamily family) { return std::string(title(family)) + " App Ring"; }

std::vector<std::string> PresetInspectorModel::installed(AppRingFamily family, const Workspace* workspace) {
    std::vector<std::string> found;
    if (!workspace) return found;
    // The family's set is ordered by identifier.
    for (const auto& id : bundleIDs(family)) {
        if (workspace->installedApp(id)) found.push_back(id);
    }
    return found;
}

std::string PresetInspectorModel::detectedLine(AppRingFamily family, const Workspace* workspace) {
    const auto apps = installed(family, workspace);
    if (apps.empty()) return "None of its apps are installed.";
    std::string line = "Detected: ";
    for (std::size_t i = 0; i < apps.size(); ++i) line += (i ? ", " : "") + appName(workspace, apps[i]);
    return line;
}

std::vector<PresetInspectorModel::Override> PresetInspectorModel::overrides(const AppRingSettings& settings,
                                                                            const Workspace* workspace) {
    std::vector<Override> list;
    for (const auto& [id, choice] : settings.custom) list.push_back({id, appName(workspace, id), choice});
    return list;
}

std::vector<PresetInspectorModel::Option> PresetInspectorModel::copyTargets(AppRingFamily family,
                                                                            const Workspace* workspace) {
    std::vector<Option> options{{"", "Share the trigger (Tab)"}};
    for (const auto& id : installed(family, workspace)) options.push_back({id, appName(workspace, id)});
    return options;
}

void PresetInspectorModel::setOverride(AppState& state, const std::string& bundleID, AppRingChoice choice) {
    AppRingSettings settings = state.appRingSettings();
    settings.custom[bundleID] = choice;
    state.setAppRingSettings(settings);
}

void PresetInspectorModel::removeOverride(AppState& state, const std::string& bundleID) {
    AppRingSettings settings = state.appRingSettings();
    settings.custom.erase(bundleID);
    state.setAppRingSettings(settings);
}

void PresetInspectorModel::addOverride(AppState& state, AppChooser& chooser) {
    const auto chosen = chooser.chooseApp();
    if (!chosen) return;
    AppRingChoice choice = AppRingChoice::everyday;
    for (const AppRingChoice candidate : EnumCases<AppRingChoice>::values) {
        const auto candidateFamily = family(candidate);
        if (candidateFamily && covers(*candidateFamily, *chosen)) {
            choice = candidate;
            break;
        }
    }
    setOverride(state, *chosen, choice);
}

std::pair<std::string, std::vector<std::string>> PresetInspectorModel::copyOf(AppRingFamily family,
                                                                              const std::string& assignTo,
                                                                              const Workspace* workspace) {
    if (assignTo.empty()) return {std::string(title(family)), {}};
    return {std::string(title(family)) + " · " + appName(workspace, assignTo), {assignTo}};
}

} // namespace orvane
