#include "SettingsPanesBed.hpp"

#include "Core/Store/OrvaneBackup.hpp"
#include "Core/Support/Json.hpp"
#include "UI/Settings/General/GeneralPane.hpp"
#include "UI/Settings/Kit/SettingsMenu.hpp"
#include "UI/Settings/Model/GeneralPaneModel.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

struct GeneralPaneBed : test::SettingsPanesBed {
    explicit GeneralPaneBed(bool dark = false, std::string refusal = {}) : SettingsPanesBed(dark) {
        bed.sim.fileSystem->createDirectories("/home/user/.config");
        auto model = GeneralPaneModel::make(
            {*bed.state, bed.sim.filePanels, bed.sim.clipboard, bed.sim.opener,
             DesktopEntryInstaller(*bed.sim.fileSystem, {"/home/user/.local/share/applications", autostart},
                                   "/usr/bin/orvane", std::move(refusal)),
             bed.sim.platform.system, "0.1.0", "4f2c9e1"});
        show(new GeneralPane(*bed.state, model, {{haptics, bed.sim.clock}, [this] { ++welcomes; },
                                                 bed.sim.platform.wallClock, "/home/user"}));
    }

    const std::filesystem::path autostart = "/home/user/.config/autostart";
    std::shared_ptr<HapticDriver> haptics = std::make_shared<HapticDriver>(bed.sim.haptics);
    int welcomes = 0;
};

TEST(GeneralPane, ControlsWriteTheSettingsAndTheLoginItem) {
    GeneralPaneBed g;
    auto* login = g.find("Open at login");
    ASSERT_NE(login, nullptr);
    EXPECT_FALSE(login->isChecked());
    login->click();
    g.settle();
    EXPECT_TRUE(login->isChecked());
    EXPECT_TRUE(g.bed.sim.fileSystem->exists(g.autostart / DesktopEntryInstaller::kFileName));

    // Refused: the switch snaps back and the App card says why.
    g.bed.sim.fileSystem->crashAfter(0);
    login->click();
    g.settle();
    EXPECT_TRUE(login->isChecked());
    EXPECT_TRUE(g.shows("Linux didn't accept that: Could not remove "));
    g.bed.sim.fileSystem->clearFaults();

    g.find("Orvane is on")->click();
    g.find("Dial sliders vertically")->click();
    Q_EMIT g.find<SettingsMenu>("Distance")->activated(2);
    Q_EMIT g.find<SettingsMenu>("Color format")->activated(1);
    g.settle();
    const OrvaneSettings& settings = g.bed.state->settings();
    EXPECT_FALSE(settings.masterEnabled);
    EXPECT_TRUE(settings.verticalScrub);
    EXPECT_EQ(settings.scrubSensitivity, DetentSensitivity::coarse);
    EXPECT_EQ(settings.colorFormat, ColorCopyFormat::rgb);
    EXPECT_FALSE(g.find("Orvane is on")->isChecked());

    g.find("Replay")->click();
    EXPECT_EQ(g.welcomes, 1);
    EXPECT_TRUE(g.shows("Updates are configured in signed release builds."));
    EXPECT_TRUE(g.shows("Unavailable in unconfigured builds"));
    EXPECT_TRUE(g.shows("Version 0.1.0 (4f2c9e1)"));
    EXPECT_TRUE(g.shows("Your Rings and settings stay in ~/.config/Orvane as local JSON you can export anytime."));
    g.save("general-light");
}

// A copy that must not be started at login (one in /tmp) leaves the switch off and says why, and what to do.
TEST(GeneralPane, OpenAtLoginRefusedForTheRunningCopySaysWhy) {
    const std::string refusal = "Orvane can't be started from /tmp/.mount_Orvane1x/usr/bin/orvane: other users can "
                                "change /tmp. Install Orvane and use the installed program.";
    GeneralPaneBed g(false, refusal);
    auto* login = g.find("Open at login");
    ASSERT_NE(login, nullptr);
    login->click();
    g.settle();
    EXPECT_FALSE(login->isChecked());
    EXPECT_FALSE(g.bed.sim.fileSystem->exists(g.autostart / DesktopEntryInstaller::kFileName));
    EXPECT_TRUE(g.shows(refusal)) << g.texts();
    g.save("general-login-refused");
}

TEST(GeneralPane, ImportShowsTheImportedSettingsAndCopyInfoTurnsIntoCopied) {
    GeneralPaneBed g(true);
    OrvaneSettings theirs;
    theirs.masterEnabled = false;
    theirs.keepBuiltInMic = true;
    theirs.scrubSensitivity = DetentSensitivity::fine;
    g.bed.sim.fileSystem->put("/home/user/Orvane Backup.json",
                              json::pretty(OrvaneBackup{OrvaneBackup::currentVersion, RingsFile{}, KnobsFile{}, theirs}
                                               .toJson()));
    g.find("Import…")->click();
    g.bed.sim.filePanels->answer("/home/user/Orvane Backup.json");
    g.settle();
    EXPECT_TRUE(g.shows("Imported Orvane Backup.json."));
    EXPECT_FALSE(g.find("Orvane is on")->isChecked());
    EXPECT_TRUE(g.find("Keep built-in mic on Bluetooth")->isChecked());
    EXPECT_EQ(g.find<SettingsMenu>("Distance")->currentIndex(), 0);

    g.find("Copy Info")->click();
    g.settle();
    EXPECT_NE(g.find("Copied"), nullptr);
    EXPECT_TRUE(g.shows("Copied a redacted diagnostic summary (no Ring names, keystrokes, paths)."));
    EXPECT_TRUE(g.bed.sim.clipboard->plainText().has_value());
    g.save("general-dark");
}

} // namespace
} // namespace orvane
