#include "App/Delegate/SettingsPanes.hpp"

#include "UI/Settings/Triggers/TriggersPane.hpp"

namespace orvane {

QWidget* makeSettingsPane(SettingsWorkspace workspace, const SettingsPaneContext& context) {
    switch (workspace) {
    case SettingsWorkspace::rings: return nullptr;
    case SettingsWorkspace::appearance: return nullptr;
    case SettingsWorkspace::triggers:
        return new TriggersPane(context.state, context.detent, context.platform.keyboardLayout.get());
    case SettingsWorkspace::edgeSliders: return nullptr;
    case SettingsWorkspace::permissions: return nullptr;
    case SettingsWorkspace::general: return nullptr;
    }
    return nullptr;
}

} // namespace orvane
