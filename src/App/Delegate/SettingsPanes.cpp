#include "App/Delegate/SettingsPanes.hpp"

#include "UI/Settings/AppearancePane.hpp"
#include "UI/Settings/EdgeSlidersPane.hpp"

namespace orvane {

QWidget* makeSettingsPane(SettingsWorkspace workspace, const SettingsPaneContext& context) {
    switch (workspace) {
    case SettingsWorkspace::rings: return nullptr;
    case SettingsWorkspace::appearance:
        return new AppearancePane(context.state, {context.detent, context.reduceMotion, context.platform.scheduler,
                                                  context.platform.clock, context.platform.accessibility, nullptr});
    case SettingsWorkspace::triggers: return nullptr;
    case SettingsWorkspace::edgeSliders: return new EdgeSlidersPane(context.state, context.detent, context.reduceMotion);
    case SettingsWorkspace::permissions: return nullptr;
    case SettingsWorkspace::general: return nullptr;
    }
    return nullptr;
}

} // namespace orvane
