// Panes are kept while the settings window lives; each time one is shown again it reads what it must afresh and
// its view state starts over.
#include "SettingsPanesBed.hpp"

#include "Platform/Sim/SimFrameClock.hpp"
#include "UI/Ring/Practice/RingStage.hpp"
#include "UI/Settings/Appearance/AppearancePane.hpp"
#include "UI/Settings/General/GeneralPane.hpp"
#include "UI/Settings/Kit/DetentPicker.hpp"
#include "UI/Settings/Model/GeneralPaneModel.hpp"
#include "UI/Settings/Permissions/PermissionsPane.hpp"
#include "UI/Settings/Window/SettingsView.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

// The settings window with the General, Permissions and Appearance panes as the program builds them.
struct PanesWindow : test::SettingsPanesBed {
    PanesWindow() {
        bed.sim.fileSystem->createDirectories(autostart.parent_path());
        SettingsView::Options options;
        options.detent = {haptics, bed.sim.clock};
        options.reduceMotion = [] { return true; };
        options.panes = [this, detent = options.detent](SettingsWorkspace shown) -> QWidget* {
            switch (shown) {
            case SettingsWorkspace::general: {
                auto model = GeneralPaneModel::make(
                    {*bed.state, bed.sim.filePanels, bed.sim.clipboard, bed.sim.opener,
                     DesktopEntryInstaller(*bed.sim.fileSystem, {"/home/user/.local/share/applications", autostart},
                                           "/usr/bin/orvane"),
                     bed.sim.platform.system, "0.1.0", "4f2c9e1"});
                return new GeneralPane(*bed.state, model, {detent, {}, bed.sim.platform.wallClock, "/home/user"});
            }
            case SettingsWorkspace::permissions:
                return new PermissionsPane(*bed.state, {PermissionFacts::Session::x11, bed.sim.touchDevices,
                                                        bed.sim.mediaPlayers, bed.sim.workspace, "/home/user"});
            case SettingsWorkspace::appearance:
                return new AppearancePane(*bed.state, {detent, [] { return true; }, bed.sim.scheduler, bed.sim.clock,
                                                       bed.sim.accessibility, frames});
            default: return nullptr;
            }
        };
        view = new SettingsView(*bed.state, nav, *bed.sim.uuids, std::move(options));
        show(view, 1300);
    }

    // Shows a workspace as the sidebar does, and lets its reads finish.
    QWidget* go(SettingsWorkspace workspace) {
        nav.setWorkspace(workspace);
        settle();
        bed.sim.mediaPlayers->runAll();
        settle();
        return view->pane();
    }
    void addPlayer(const std::string& name) {
        sim::SimMediaPlayers::Player player;
        player.info.name = "org.mpris.MediaPlayer2." + name;
        bed.sim.mediaPlayers->add(player);
    }

    const std::filesystem::path autostart = "/home/user/.config/autostart";
    std::shared_ptr<HapticDriver> haptics = std::make_shared<HapticDriver>(bed.sim.haptics);
    std::shared_ptr<sim::SimFrameClock> frames = std::make_shared<sim::SimFrameClock>();
    SettingsNavigation nav;
    SettingsView* view = nullptr;
};

TEST(PanesShownAgain, GeneralStartsItsNotesOverAndReadsTheLoginItemAgain) {
    PanesWindow w;
    QWidget* general = w.go(SettingsWorkspace::general);
    const std::string defaultBackupNote =
        "One JSON file with every Ring, Custom Knob and setting. Import replaces everything atomically, or nothing "
        "if invalid.";
    // A refused login item, a backup written and the summary copied: each leaves its note.
    w.bed.sim.fileSystem->crashAfter(0);
    w.find("Open at login")->click();
    w.settle();
    w.bed.sim.fileSystem->clearFaults();
    w.find("Export…")->click();
    w.bed.sim.filePanels->answer("/home/user/Orvane Backup.json");
    w.find("Copy Info")->click();
    w.settle();
    EXPECT_TRUE(w.shows("Linux didn't accept that: "));
    EXPECT_TRUE(w.shows("Exported to Orvane Backup.json."));
    EXPECT_TRUE(w.shows("Copied a redacted diagnostic summary"));
    EXPECT_FALSE(w.find("Open at login")->isChecked());

    // While another pane shows, the user adds the autostart entry by hand.
    w.go(SettingsWorkspace::permissions);
    w.bed.sim.fileSystem->put(w.autostart / DesktopEntryInstaller::kFileName, "[Desktop Entry]\n");
    ASSERT_EQ(w.go(SettingsWorkspace::general), general) << "the pane is kept";
    EXPECT_FALSE(w.shows("Linux didn't accept that: "));
    EXPECT_FALSE(w.shows("Exported to"));
    EXPECT_TRUE(w.shows(defaultBackupNote));
    EXPECT_FALSE(w.shows("Copied a redacted diagnostic summary"));
    EXPECT_NE(w.find("Copy Info"), nullptr);
    EXPECT_TRUE(w.find("Open at login")->isChecked());
    w.save("general-shown-again");
}

TEST(PanesShownAgain, PermissionsReadThePermissionsThePlayersAndTheInputDevicesAgain) {
    PanesWindow w;
    w.bed.sim.eventTaps->setInputMonitoringGranted(false);
    w.bed.sim.touchDevices->setDevices({});
    w.bed.sim.touchDevices->setUnreadable({"/dev/input/event4"});
    QWidget* permissions = w.go(SettingsWorkspace::permissions);
    EXPECT_TRUE(w.shows("Optional: can't read the input devices"));
    EXPECT_TRUE(w.shows("Start a player that speaks MPRIS, then click Refresh."));

    // Away, the user joins the input group (the device is readable, no touchpad on it) and starts a player.
    w.go(SettingsWorkspace::general);
    w.bed.sim.touchDevices->setUnreadable({});
    w.addPlayer("vlc");
    ASSERT_EQ(w.go(SettingsWorkspace::permissions), permissions) << "the pane is kept";
    EXPECT_FALSE(w.shows("Optional: can't read the input devices"));
    EXPECT_TRUE(w.shows("Optional: no touchpad found"));
    EXPECT_FALSE(w.shows("Start a player that speaks MPRIS"));
    EXPECT_TRUE(w.shows("VLC"));

    // Away again, the user allows the touchpad's device; nothing else reads the permission while the pane is hidden.
    w.go(SettingsWorkspace::general);
    w.bed.sim.eventTaps->setInputMonitoringGranted(true);
    w.go(SettingsWorkspace::permissions);
    EXPECT_FALSE(w.shows("Optional: no touchpad found"));
    EXPECT_TRUE(w.shows("Granted"));
}

TEST(PanesShownAgain, AppearanceStartsOnTheTealBackdropEachVisit) {
    PanesWindow w;
    auto* appearance = dynamic_cast<AppearancePane*>(w.go(SettingsWorkspace::appearance));
    ASSERT_NE(appearance, nullptr);
    appearance->setWarmBackdrop(true);
    EXPECT_TRUE(appearance->stage().backdrop().warm);
    w.go(SettingsWorkspace::general);
    ASSERT_EQ(w.go(SettingsWorkspace::appearance), appearance) << "the pane is kept";
    EXPECT_FALSE(appearance->stage().backdrop().warm);
    // Our widgets carry no meta-object of their own: the cast tells them apart.
    auto* picker = dynamic_cast<DetentPicker*>(w.find<QWidget>("Backdrop"));
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->selected(), 0);
}

} // namespace
} // namespace orvane
