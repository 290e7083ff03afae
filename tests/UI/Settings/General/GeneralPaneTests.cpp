/*
 * Runs the General settings pane on the simulated desktop and checks what it shows against what it
 * changes in the settings, the file system, the clipboard and the updater. The bed builds a model
 * and a pane over one app state and puts the pane in the window. A test then clicks controls found
 * by their text, calls settle so that due work and posted events run, and reads the labels and
 * switches again. Faults, file panel answers and update results are fed in through the simulated
 * services between those steps.
 */
#include "SettingsPanesBed.hpp"

#include "Base/Support/Json.hpp"
#include "Core/Store/OrvaneBackup.hpp"
#include "Platform/Sim/SimSoftwareUpdater.hpp"
#include "UI/Settings/General/GeneralPane.hpp"
#include "UI/Settings/Kit/SettingsMenu.hpp"
#include "UI/Settings/Model/GeneralPaneModel.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

struct GeneralPaneBed : test::SettingsPanesBed {
    // The update manager has to go through the base, which builds the app state before this body
    // runs. A non-empty `refusal` is the reason the installer gives for not starting this copy at
    // login.
    explicit GeneralPaneBed(bool dark = false, std::string refusal = {},
                            std::shared_ptr<UpdateManager> updates = nullptr)
        : SettingsPanesBed(dark, withUpdates(std::move(updates))) {
        // Makes only the parent of `autostart`; the autostart folder itself is not created here.
        bed.sim.fileSystem->createDirectories("/home/user/.config");
        auto model = GeneralPaneModel::make(
            {*bed.state, bed.sim.filePanels, bed.sim.clipboard, bed.sim.opener,
             DesktopEntryInstaller(*bed.sim.fileSystem, {"/home/user/.local/share/applications", autostart},
                                   "/usr/bin/orvane", std::move(refusal)),
             bed.sim.platform.system, "0.1.0", "4f2c9e1"});
        // show() gives the pane to the window as its child, so the window deletes it. The second
        // callback counts presses of "Replay" in `welcomes`.
        show(new GeneralPane(*bed.state, model, {{haptics, bed.sim.clock}, [this] { ++welcomes; },
                                                 bed.sim.platform.wallClock, "/home/user"}));
    }

    // Static because it is called while the base is still being constructed, when no member of
    // this bed exists yet.
    static AppState::Options withUpdates(std::shared_ptr<UpdateManager> updates) {
        AppState::Options options;
        options.updateManager = std::move(updates);
        return options;
    }
    // find() also returns hidden buttons, so this asks for visibility too. It is false both for a
    // button that is absent and for one that is hidden.
    bool shown(const QString& button) const {
        auto* found = find(button);
        return found && found->isVisibleTo(&window);
    }

    const std::filesystem::path autostart = "/home/user/.config/autostart";
    // Initialised after the base, whose simulated haptics it needs, and before the constructor
    // body, which hands it to the pane.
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
    // The login item is on by now, so this click asks for its removal. That fails, and the entry
    // stays in place.
    login->click();
    g.settle();
    EXPECT_TRUE(login->isChecked());
    // shows() matches part of the text, so the check can stop before the path that follows.
    EXPECT_TRUE(g.shows("Linux didn't accept that: Could not remove "));
    g.bed.sim.fileSystem->clearFaults();

    g.find("Orvane is on")->click();
    g.find("Dial sliders vertically")->click();
    // Emitting `activated` stands for the user's pick without opening the list. Index 2 is the
    // coarse distance, and index 1 of the format menu is RGB.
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
    // Put together from the version and the build text the bed passes to the model.
    EXPECT_TRUE(g.shows("Version 0.1.0 (4f2c9e1)"));
    EXPECT_TRUE(g.shows("Your Rings and settings stay in ~/.config/Orvane as local JSON you can export anytime."));
    g.save("general-light");
}

// A copy that must not be started at login (one in /tmp) leaves the switch off and says why, and what to do.
TEST(GeneralPane, OpenAtLoginRefusedForTheRunningCopySaysWhy) {
    const std::string refusal = "Orvane can't be started from /tmp/.mount_Orvane1x/usr/bin/orvane: other users can "
                                "change /tmp. Install Orvane and use the installed program.";
    // The same text goes in here and is looked for below, so the pane must show the reason word
    // for word.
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
    // The backup is made with the program's own toJson at the current version, so the import meets
    // a valid file in which only the settings were changed.
    g.bed.sim.fileSystem->put("/home/user/Orvane Backup.json",
                              json::pretty(OrvaneBackup{OrvaneBackup::currentVersion, RingsFile{}, KnobsFile{}, theirs}
                                               .toJson()));
    // The click asks for a file; the panel's answer must follow it, and settle then lets the
    // result reach the pane.
    g.find("Import…")->click();
    g.bed.sim.filePanels->answer("/home/user/Orvane Backup.json");
    g.settle();
    EXPECT_TRUE(g.shows("Imported Orvane Backup.json."));
    EXPECT_FALSE(g.find("Orvane is on")->isChecked());
    EXPECT_TRUE(g.find("Keep built-in mic on Bluetooth")->isChecked());
    // Index 0 is the fine distance stored in the backup.
    EXPECT_EQ(g.find<SettingsMenu>("Distance")->currentIndex(), 0);

    g.find("Copy Info")->click();
    g.settle();
    // The button is now found under its new title.
    EXPECT_NE(g.find("Copied"), nullptr);
    EXPECT_TRUE(g.shows("Copied a redacted diagnostic summary (no Ring names, keystrokes, paths)."));
    // Checks only that some text was copied, not what it says.
    EXPECT_TRUE(g.bed.sim.clipboard->plainText().has_value());
    g.save("general-dark");
}

// Linux packages update through the package manager and carry no updater: the pane shows no updates card rather
// than a switch for checks that never happen. A build with a configured updater shows the card and drives it.
TEST(GeneralPane, TheUpdatesCardShowsOnlyWithAConfiguredUpdater) {
    {
        // The block ends this bed, with its window and app state, before the second one is built.
        GeneralPaneBed g;
        EXPECT_FALSE(g.shown("Check for Updates…"));
        EXPECT_FALSE(g.shown("Automatically check for updates"));
        EXPECT_FALSE(g.shows("only when automatic checks are on"));
    }
    // The update manager gets a scheduler on this clock, apart from the bed's own, so settle()
    // does not run its work.
    ManualClock clock;
    const auto scheduler = std::make_shared<ManualScheduler>(clock);
    // Borrowed from the factory below, which keeps the address before ownership moves to the
    // caller. It is valid only while the updater lives.
    sim::SimSoftwareUpdater* updater = nullptr;
    const auto updates = UpdateManager::make(
        {"https://updates.example.org/feed.xml", "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8="}, true,
        [&updater](const std::string&, const std::string&) {
            auto made = std::make_unique<sim::SimSoftwareUpdater>();
            // Starts off, so that the click on the switch further down is what turns it on.
            made->automatic = false;
            updater = made.get();
            return made;
        },
        scheduler);
    GeneralPaneBed g(true, {}, updates);
    ASSERT_NE(updater, nullptr);
    EXPECT_TRUE(g.shown("Check for Updates…"));
    // Only the host of the feed's address is shown, not the whole address.
    EXPECT_TRUE(g.shows("Orvane's updater checks updates.example.org only when automatic checks are on"));
    EXPECT_TRUE(g.shows("Signed updates via Orvane's updater over HTTPS (updates.example.org)"));
    EXPECT_TRUE(g.shows(GeneralPaneModel::checkNowStatus));
    auto* automatic = g.find("Automatically check for updates");
    ASSERT_NE(automatic, nullptr);
    EXPECT_FALSE(automatic->isChecked());
    automatic->click();
    g.find("Check for Updates…")->click();
    EXPECT_TRUE(updater->automatic);
    // One check for both clicks together: turning automatic checks on does not add a second.
    EXPECT_EQ(updater->checks, 1);
    // 120 seconds before the simulated present, which the pane words as "2 min. ago".
    updater->finishCheck(g.bed.sim.wallClock->unixSeconds() - 120);
    // Runs the update manager's own scheduler first; settle() then brings the pane up to date.
    scheduler->runDue();
    g.settle();
    EXPECT_TRUE(g.shows("Last checked 2 min. ago"));
    g.save("general-dark-updates");
}

} // namespace
} // namespace orvane
