#include "App/Delegate/SettingsPanes.hpp"

namespace orvane {

QWidget* makeSettingsPane(SettingsWorkspace workspace, const SettingsPaneContext& context) {
    (void)context;
    switch (workspace) {
    case SettingsWorkspace::rings: return nullptr;
    case SettingsWorkspace::appearance: return nullptr;
    case SettingsWorkspace::triggers: return nullptr;
    case SettingsWorkspace::edgeSliders: return nullptr;
    case SettingsWorkspace::permissions: return nullptr;
    case SettingsWorkspace::general: return nullptr;
    }
    return nullptr;
}

} // namespace orvane
