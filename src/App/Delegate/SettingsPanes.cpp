#include "App/Delegate/SettingsPanes.hpp"

#include "App/Delegate/BuildInfo.hpp"
#include "UI/Settings/General/GeneralPane.hpp"
#include "UI/Settings/Model/GeneralPaneModel.hpp"
#include "UI/Settings/Permissions/PermissionsPane.hpp"

#include <QCoreApplication>
#include <QDir>

#include <cstdlib>

namespace orvane {

namespace {

std::optional<std::string> environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

QWidget* generalPane(const SettingsPaneContext& context) {
    const Platform& platform = context.platform;
    const auto folders = DesktopEntryInstaller::folders(environmentValue("XDG_DATA_HOME"),
                                                        environmentValue("XDG_CONFIG_HOME"),
                                                        QDir::homePath().toStdString());
    const auto program = GeneralPaneModel::autostartProgram(*platform.fileSystem, build_info::installedProgram,
                                                            QCoreApplication::applicationFilePath().toStdString());
    auto model = GeneralPaneModel::make({context.state, platform.filePanels, platform.clipboard, platform.opener,
                                         DesktopEntryInstaller(*platform.fileSystem, folders, program),
                                         platform.system, build_info::version, build_info::build});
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
    case SettingsWorkspace::rings: return nullptr;
    case SettingsWorkspace::appearance: return nullptr;
    case SettingsWorkspace::triggers: return nullptr;
    case SettingsWorkspace::edgeSliders: return nullptr;
    case SettingsWorkspace::permissions: return permissionsPane(context);
    case SettingsWorkspace::general: return generalPane(context);
    }
    return nullptr;
}

} // namespace orvane
