#include "App/Delegate/SettingsPanes.hpp"

#include "UI/Settings/Editor/RingEditorView.hpp"

namespace orvane {

QWidget* makeSettingsPane(SettingsWorkspace workspace, const SettingsPaneContext& context) {
    switch (workspace) {
    case SettingsWorkspace::rings:
        return new RingEditorView(context.state, context.navigation, context.platform,
                                  {context.detent, context.reduceMotion, context.openPractice});
    case SettingsWorkspace::appearance: return nullptr;
    case SettingsWorkspace::triggers: return nullptr;
    case SettingsWorkspace::edgeSliders: return nullptr;
    case SettingsWorkspace::permissions: return nullptr;
    case SettingsWorkspace::general: return nullptr;
    }
    return nullptr;
}

} // namespace orvane
