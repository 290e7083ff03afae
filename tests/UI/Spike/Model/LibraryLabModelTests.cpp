/*
 * Tests LibraryLabModel on a simulated desktop, where the model's settings, Knobs, workspace and
 * media players come in through a Services bundle that the fixture fills. A test changes the
 * simulated desktop or the shared settings, calls the model, then checks the rows it returns or
 * the settings it stored. Nothing is cached in the fixture: its callbacks read the same settings
 * object that the model's store callback replaces. Delayed work happens when a test moves the
 * simulated clock and then runs the scheduler, in that order. The last two tests replace parts of
 * the simulation with real desktop entry files and a private D-Bus session bus.
 */
#include "Core/App/ActionBackEnd.hpp"
#include "Core/Knob/Catalog/KnobLibrary.hpp"
#include "Core/Knob/System/QuietKnobOptions.hpp"
#include "Platform/Linux/Desktop/DesktopEntries.hpp"
#include "Platform/Linux/Media/MprisMediaPlayers.hpp"
#include "Platform/Linux/Media/StandInMediaPlayer.hpp"
#include "Platform/Linux/TempFolder.hpp"
#include "Platform/Sim/SimPlatform.hpp"
#include "Support/PrivateBus.hpp"
#include "UI/Spike/Model/LibraryLabModel.hpp"
#include "Support/Patience.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace orvane {
namespace {

// The library lab over the program's Action back-end and Knobs on the simulated desktop, its App Ring settings kept
// in the test.
struct LibraryLabTest : ::testing::Test {
    // The members are built before this body runs, so the Knobs, the back-end and the lab already
    // exist when the screen and the front app appear.
    LibraryLabTest() {
        sim.screens->setScreens({{1, "main", {{0, 0}, 1000, 800}, {{0, 0}, 1000, 780}, {}}});
        // The program itself is registered under the workspace's own process number and brought to
        // the front, so each test starts with it as the front app.
        RunningApp self;
        self.pid = sim.workspace->ownPID();
        self.bundleID = "app.orvane.Orvane";
        self.name = "Orvane";
        sim.workspace->addApp(self);
        sim.workspace->bringToFront(self.pid);
    }

    // Workspace and players are parameters so that a test can build a second lab with another
    // player source while the callbacks still reach this fixture's Knobs and settings. Those
    // callbacks capture the fixture and read it at each call, so a change made directly in the
    // settings shows at the model's next read.
    LibraryLabModel::Services services(std::shared_ptr<Workspace> workspace, std::shared_ptr<MediaPlayers> players) {
        return {std::move(workspace),
                std::move(players),
                backEnd.actions(),
                [this] { return knobs.controller(); },
                [this] { return settings.appRings; },
                [this](const AppRingSettings& value) {
                    // The model hands back the whole App Ring settings, which replace the old
                    // value. The count tells a refused change, which stores nothing, from one that
                    // was stored.
                    settings.appRings = value;
                    ++writes;
                },
                sim.scheduler};
    }

    // The order of these members matters: the Knobs need the platform, the back-end needs the
    // Knobs, and the lab takes parts of all of them. Members are destroyed in reverse, so the lab
    // goes before what it refers to.
    sim::SimPlatform sim;
    OrvaneSettings settings;
    int writes = 0;
    SystemKnobs knobs{sim.platform, test::quietKnobOptions([this] { return settings; })};
    ActionBackEnd backEnd{sim.platform, knobs, [this] { return settings; }};
    LibraryLabModel lab{services(sim.workspace, sim.mediaPlayers)};
};

TEST_F(LibraryLabTest, FamiliesListTheirInstalledAppsAndSwitchTheirPresetInTheSettings) {
    // The fields are identifier, name, icon and location. Firefox is installed before Brave but
    // the row below names Brave first, so the text does not follow the order of installation.
    sim.workspace->install({"org.mozilla.firefox", "Firefox", "", "/apps/firefox.desktop"});
    sim.workspace->install({"com.brave.Browser", "Brave", "", "/apps/brave.desktop"});
    sim.workspace->install({"org.example.Other", "Other", "", "/apps/other.desktop"});
    auto lists = lab.appRings();
    // An assertion that stops the test, because the lines after it index up to families[3].
    ASSERT_EQ(lists.families.size(), 4u);
    EXPECT_EQ(lists.families[0],
              (LibraryLabModel::FamilyRow{AppRingFamily::browser, "Browser", false, "Installed here: Brave, Firefox"}));
    // A family without installed apps keeps its row and says so, which keeps the row positions
    // stable.
    EXPECT_EQ(lists.families[2].installed, "None of its apps are installed");
    EXPECT_EQ(lists.families[3].title, "Code & Docs");

    lab.setFamily(AppRingFamily::browser, true);
    // The switch is checked twice, in the stored settings and in a freshly built row, to cover
    // both the write and the read back.
    EXPECT_EQ(settings.appRings.enabled, std::set<AppRingFamily>{AppRingFamily::browser});
    EXPECT_TRUE(lab.appRings().families[0].enabled);
    lab.setFamily(AppRingFamily::browser, false);
    EXPECT_TRUE(settings.appRings.enabled.empty());
}

TEST_F(LibraryLabTest, AddedAppsGetTheirFamilysPresetAndEachChoiceCanBeChangedOrRemoved) {
    struct Case {
        const char* bundleID;
        AppRingChoice choice;
    };
    // The preset is derived from the identifier alone: no app is installed yet when these are
    // checked. An identifier that fits no family falls back to everyday.
    const Case cases[] = {{"org.mozilla.firefox", AppRingChoice::browser},
                          {"org.videolan.vlc", AppRingChoice::media},
                          {"com.figma.Desktop", AppRingChoice::design},
                          {"dev.zed.Zed", AppRingChoice::code},
                          {"com.jetbrains.CLion", AppRingChoice::code},
                          {"org.example.Editor", AppRingChoice::everyday}};
    for (const Case& c : cases) EXPECT_EQ(LibraryLabModel::derivedChoice(c.bundleID), c.choice) << c.bundleID;

    // Only the editor is installed, so its row can show a real name while CLion's row has to fall
    // back to the identifier.
    sim.workspace->install({"org.example.Editor", "Editor", "", "/apps/editor.desktop"});
    lab.addApp("org.example.Editor");
    lab.addApp("com.jetbrains.CLion");
    lab.addApp("not an identifier");
    EXPECT_EQ(writes, 2) << "an identifier that is no app's changes nothing";
    auto choices = lab.appRings().choices;
    ASSERT_EQ(choices.size(), 2u);
    // Sorted by identifier; an app that is not installed keeps its identifier as its name.
    EXPECT_EQ(choices[0], (LibraryLabModel::ChoiceRow{"com.jetbrains.CLion", "com.jetbrains.CLion", AppRingChoice::code}));
    EXPECT_EQ(choices[1], (LibraryLabModel::ChoiceRow{"org.example.Editor", "Editor", AppRingChoice::everyday}));

    lab.setChoice("org.example.Editor", AppRingChoice::design);
    EXPECT_EQ(settings.appRings.custom.at("org.example.Editor"), AppRingChoice::design);
    // Adding an app that already has a choice overwrites it: design, set by hand just above,
    // becomes the derived everyday again.
    lab.addApp("org.example.Editor");
    EXPECT_EQ(settings.appRings.custom.at("org.example.Editor"), AppRingChoice::everyday) << "added again: derived";
    lab.removeChoice("com.jetbrains.CLion");
    EXPECT_EQ(lab.appRings().choices.size(), 1u);
}

TEST_F(LibraryLabTest, TheActionLibraryIsGroupedBySearchAndSaysWhyAnActionCannotRun) {
    // Taken before any query is set, this full list is the baseline for the blank query further
    // down.
    auto sections = lab.actionSections();
    ASSERT_FALSE(sections.empty());
    EXPECT_EQ(sections[0].heading, "APPEARANCE");
    EXPECT_EQ(sections[0].rows[0].id, "darkMode");
    EXPECT_EQ(sections[2].heading, "SOUND & POWER");
    EXPECT_FALSE(lab.noMatch());

    lab.setQuery("   ");
    EXPECT_EQ(lab.actionSections().size(), sections.size()) << "a query without words lists everything";
    lab.setQuery("tab");
    for (const auto& section : lab.actionSections()) EXPECT_EQ(section.heading, "BROWSER");
    lab.setQuery("zzzz");
    EXPECT_TRUE(lab.actionSections().empty());
    EXPECT_EQ(lab.noMatch(), "No actions match “zzzz”");

    // The entry is destructive and also has a text for what it asks, so one object can walk
    // through the order of precedence. A reason it cannot run comes first, then what it asks, then
    // the destructive warning, and Ready is left when none applies. The asks text is joined to
    // "May ask to" with its first letter in lower case.
    ActionLibrary::Entry entry{"x", "X", "circle", ActionLibrary::Category::files, {}, true,
                               "Control Finder (Automation)"};
    EXPECT_EQ(LibraryLabModel::detail(entry, std::nullopt), "May ask to control Finder (Automation)");
    EXPECT_EQ(LibraryLabModel::detail(entry, "Needs a window"), "Needs a window");
    entry.asks.reset();
    EXPECT_EQ(LibraryLabModel::detail(entry, std::nullopt), "Asks before running");
    entry.isDestructive = false;
    EXPECT_EQ(LibraryLabModel::detail(entry, std::nullopt), "Ready");
}

// Each Run restarts the wait for the refresh. With the delay as D, the first Runs happen at 0 and
// would refresh at D. The Run at D/2 moves that to 3D/2, so nothing has happened at D and one
// refresh comes at 3D/2.
TEST_F(LibraryLabTest, RunPerformsTheActionShowsItsOutcomeAndRefreshesTheRowsAMomentLater) {
    int refreshed = 0;
    lab.onRefresh = [&] { ++refreshed; };
    lab.actionSections();
    const ColorScheme before = sim.colorScheme->current();
    // Switching the scheme is checked once the desktop had a moment: sent, not yet done.
    EXPECT_EQ(lab.run("darkMode"), "Dark Mode: sent");
    EXPECT_NE(sim.colorScheme->current(), before) << "really performed";
    // A failure shows the back-end's message, which it also logs, shows and sounds.
    EXPECT_EQ(lab.run("outputMute"), "Mute Sound: The output can't be muted");
    // Only the failed mute sounds: the dark mode Run before it left the count at zero.
    EXPECT_EQ(sim.beep->count(), 1);
    // The desktop's media-key handler takes the key.
    sim.hotkeys->takeMediaKey(MediaKey::playPause);
    EXPECT_EQ(lab.run("playPause"), "Play/Pause: sent");
    EXPECT_EQ(lab.lastRun(), "Play/Pause: sent");
    sim.clock->advance(LibraryLabModel::refreshDelay / 2);
    sim.scheduler->runDue();
    // This Run fails, yet it still puts off the refresh, as the count of 0 at the next check
    // shows.
    EXPECT_EQ(lab.run("snapLeft"), "Left Half: This window can't be moved");
    sim.clock->advance(LibraryLabModel::refreshDelay / 2);
    sim.scheduler->runDue();
    EXPECT_EQ(refreshed, 0) << "a refresh waits for the last Run";
    sim.clock->advance(LibraryLabModel::refreshDelay / 2);
    sim.scheduler->runDue();
    EXPECT_EQ(refreshed, 1) << "Runs in quick succession refresh the rows once";
    // After a refresh has happened, a new Run starts a full wait of its own.
    lab.run("playPause");
    sim.clock->advance(LibraryLabModel::refreshDelay);
    sim.scheduler->runDue();
    EXPECT_EQ(refreshed, 2);

    EXPECT_EQ(LibraryLabModel::outcomeLine("Empty Trash", ActionOutcome::failed("The Trash is busy")),
              "Empty Trash: The Trash is busy");
}

TEST_F(LibraryLabTest, TheKnobLibraryShowsEachKnobsLiveValue) {
    // The level is set on the shared Knob and not through the lab, so the row proves that the
    // model reads the live controller.
    knobs.dimmer()->set(40);
    const auto rows = lab.knobs();
    ASSERT_EQ(rows.size(), KnobLibrary::entries().size());
    const auto dimmer = std::find_if(rows.begin(), rows.end(), [](const auto& row) { return row.id == "dimmer"; });
    // The iterator must be valid before the lines below follow it, so a missing row stops the test
    // here.
    ASSERT_NE(dimmer, rows.end());
    ASSERT_TRUE(dimmer->live);
    EXPECT_EQ(dimmer->live->value(), 40);
    EXPECT_FALSE(dimmer->unavailable);
    // Comparing the two flags for inequality demands exactly one of them: a row has either a live
    // value or a reason why it has none, never both or neither.
    for (const auto& row : rows) EXPECT_NE(row.live.has_value(), row.unavailable.has_value()) << row.id;
}

// The families' apps as this desktop's entries name them, from XDG data folders of the test's own.
TEST_F(LibraryLabTest, FamiliesFindTheirAppsAmongTheDesktopEntries) {
    testing::TempFolder folder;
    const auto applications = folder.path() / "applications";
    std::filesystem::create_directories(applications);
    // Writes a minimal application entry. The stream is a temporary, so the file is flushed and
    // closed at the end of the statement, before anything scans the folder.
    const auto entry = [&](const std::string& id, const std::string& name) {
        std::ofstream(applications / id) << "[Desktop Entry]\nType=Application\nName=" << name << "\nExec=/bin/true\n";
    };
    entry("firefox.desktop", "Firefox");
    entry("spotify.desktop", "Spotify");
    entry("org.videolan.VLC.desktop", "VLC media player");
    entry("com.jetbrains.CLion.desktop", "CLion");
    entry("texteditor.desktop", "Text Editor");
    ::setenv("XDG_DATA_DIRS", folder.path().c_str(), 1);
    ::setenv("XDG_DATA_HOME", (folder.path() / "home").c_str(), 1);
    // Both variables have to be set before the entries are read. The data folder of the user
    // points to a directory that was never created, so entries installed on the machine running
    // the test do not join the list.
    for (const auto& found : linux_platform::DesktopEntries().all()) {
        sim.workspace->install({found.bundleID, found.name, found.icon, found.location});
    }

    // The settings are changed directly, without the lab. Only the media family is on, and its
    // installed apps are the ones expected as player rows.
    settings.appRings.enabled = {AppRingFamily::media};
    const auto lists = lab.appRings();
    // Here Firefox is recognised by its plain entry name, where an earlier test used
    // org.mozilla.firefox. The text shown comes from the Name line of the entry.
    EXPECT_EQ(lists.families[0].installed, "Installed here: Firefox");
    EXPECT_EQ(lists.families[1].installed, "Installed here: Spotify, VLC media player");
    EXPECT_EQ(lists.families[3].installed, "None of its apps are installed")
        << "JetBrains IDEs are covered, not listed by name";
    // Music is not installed: no row.
    ASSERT_EQ(lists.players.size(), 2u);
    EXPECT_EQ(lists.players[0].name, "Spotify");
    EXPECT_EQ(lists.players[0].text, "Open Spotify to allow Seek and artwork");
}

// The media players' state from the session bus: a stand-in VLC answers there while its app runs.
TEST_F(LibraryLabTest, APlayerThatRunsAndAnswersOnTheBusCanSeekAndShowArtwork) {
    // A bus of its own keeps the players of the user's real session out of the result.
    testing::PrivateBus bus;
    if (bus.address().empty()) GTEST_SKIP() << "dbus-daemon is not installed";
    sim.workspace->install({"org.videolan.vlc", "VLC", "", "/apps/vlc.desktop"});
    sim.workspace->install({"com.spotify.client", "Spotify", "", "/apps/spotify.desktop"});
    // This second lab shares the workspace, settings and Knobs with the fixture's lab and differs
    // only in asking a real bus for its players.
    LibraryLabModel onBus{services(sim.workspace, std::make_shared<linux_platform::MprisMediaPlayers>(
                                                      sim.scheduler, bus.address()))};
    // Reading the players finishes later, through a callback. The wait therefore keeps running the
    // simulated scheduler's due work and sleeps a real millisecond per round, which leaves the bus
    // time to answer. It returns false if the callback does not come in time.
    const auto read = [&] {
        bool done = false;
        onBus.readPlayers([&] { done = true; });
        return testing::waitUntil([&] { return done; }, [&] {
            sim.scheduler->runDue();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    };
    settings.appRings.enabled = {AppRingFamily::media};
    // The first read happens with no player on the bus and no app running, which gives the state
    // to compare with.
    ASSERT_TRUE(read());
    EXPECT_EQ(onBus.appRings().players[1].text, "Open VLC to allow Seek and artwork");

    testing::StandInMediaPlayer player(bus.address(), "vlc", "vlc", {});
    ASSERT_TRUE(player.started());
    // The app has to run in the workspace under the identifier it was installed with, besides
    // answering on the bus. Both are in place before the second read.
    RunningApp vlc;
    vlc.pid = 4321;
    vlc.bundleID = "org.videolan.vlc";
    vlc.bundleLocation = "/apps/vlc.desktop";
    sim.workspace->addApp(vlc);
    ASSERT_TRUE(read());
    const auto players = onBus.appRings().players;
    // Spotify comes first although VLC was installed first, so the indexes below do not depend on
    // the order of installation.
    ASSERT_EQ(players.size(), 2u);
    EXPECT_EQ(players[0].state, LibraryLabModel::PlayerPermission::notRunning) << "Spotify does not run";
    EXPECT_EQ(players[1].state, LibraryLabModel::PlayerPermission::granted);
    EXPECT_EQ(players[1].text, "Seek and artwork allowed");
}

} // namespace
} // namespace orvane
