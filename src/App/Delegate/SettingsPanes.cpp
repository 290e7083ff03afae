/*
 * Turns a settings workspace value into the widget that shows it, picking from the shared context
 * the parts that view takes. Most views are constructed directly in the switch; the general and
 * permissions ones need extra pieces put together first, so helpers build them. Each call makes a
 * new widget and passes it no parent here, so the caller has to take ownership.
 */
#include "App/Delegate/SettingsPanes.hpp"

#include "App/Delegate/BuildInfo.hpp"
#include "App/Shell/UserDesktopEntries.hpp"
#include "UI/Settings/General/GeneralPane.hpp"
#include "UI/Settings/Model/GeneralPaneModel.hpp"
#include "UI/Settings/Permissions/PermissionsPane.hpp"

#include "UI/Settings/Appearance/AppearancePane.hpp"
#include "UI/Settings/EdgeSliders/EdgeSlidersPane.hpp"
#include "UI/Settings/Editor/RingEditorView.hpp"
#include "UI/Settings/Triggers/TriggersPane.hpp"

namespace orvane {

namespace {

// The model is built first and then moved into the pane. The platform's file system is
// dereferenced for the desktop entries, so it must be set by the time this pane is asked for.
QWidget* generalPane(const SettingsPaneContext& context) {
    const Platform& platform = context.platform;
    auto model = GeneralPaneModel::make({context.state, platform.filePanels, platform.clipboard, platform.opener,
                                         UserDesktopEntries::make(*platform.fileSystem), platform.system,
                                         build_info::version, build_info::build});
    return new GeneralPane(context.state, std::move(model),
                           {context.detent, context.openWelcome, platform.wallClock, platform.system.homeFolder});
}

QWidget* permissionsPane(const SettingsPaneContext& context) {
    const Platform& platform = context.platform;
    return new PermissionsPane(context.state, {PermissionFacts::environmentSession(), platform.touchDevices, platform.mediaPlayers, platform.workspace,
                                               platform.system.homeFolder});
}

} // namespace

QWidget* makeSettingsPane(SettingsWorkspace workspace, const SettingsPaneContext& context) {
    switch (workspace) {
    case SettingsWorkspace::rings:
        return new RingEditorView(context.state, context.navigation, context.platform,
                                  {context.detent, context.reduceMotion, context.openPractice});
    case SettingsWorkspace::appearance:
        return new AppearancePane(context.state, {context.detent, context.reduceMotion, context.platform.scheduler,
                                                  context.platform.clock, context.platform.accessibility, nullptr});
    case SettingsWorkspace::triggers:
        // The keyboard layout is lent as a raw pointer; ownership stays with the platform. The
        // haptics argument is a plain bool worked out as the pane is built: false without a
        // haptics object, otherwise what it reports at that moment.
        return new TriggersPane(context.state, context.detent, context.platform.keyboardLayout.get(),
                                context.platform.haptics && context.platform.haptics->isAvailable());
    case SettingsWorkspace::edgeSliders: return new EdgeSlidersPane(context.state, context.detent, context.reduceMotion);
    case SettingsWorkspace::permissions: return permissionsPane(context);
    case SettingsWorkspace::general: return generalPane(context);
    }
    // With no default case, a compiler that checks enum switches can point out a workspace added
    // without a view; at run time such a value ends here.
    return nullptr;
}

} // namespace orvane
