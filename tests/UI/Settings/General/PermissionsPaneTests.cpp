/*
 * Checks the Permissions pane against a simulated desktop whose permissions, input devices,
 * installed apps and media players each test chooses. The constructor and addPlayer set the scene,
 * and open() then builds the pane and lets its first reads finish. Later changes reach the cards
 * through the pane's own buttons.
 */
#include "SettingsPanesBed.hpp"

#include "UI/Settings/Permissions/PermissionsPane.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

struct PermissionsPaneBed : test::SettingsPanesBed {
    // Only prepares the simulated system. The pane is not built until open(), so a test can add
    // apps and players first.
    explicit PermissionsPaneBed(bool dark, bool trusted, bool touchpad) : SettingsPanesBed(dark) {
        bed.sim.eventTaps->setAccessibilityTrusted(trusted);
        bed.sim.eventTaps->setInputMonitoringGranted(touchpad);
        // No devices and one unreadable path make the card say that the devices can't be read;
        // with no unreadable path it would say that no touchpad was found.
        if (!touchpad) {
            bed.sim.touchDevices->setDevices({});
            bed.sim.touchDevices->setUnreadable({"/dev/input/event4"});
        }
    }
    void open() {
        pane = new PermissionsPane(*bed.state, {PermissionFacts::Session::x11, bed.sim.touchDevices, bed.sim.mediaPlayers, bed.sim.workspace,
                                                "/home/user"});
        show(pane, 1150);
        // The player reads wait in the simulation until they are run here; settle() then shows
        // their results.
        bed.sim.mediaPlayers->runAll();
        settle();
    }
    void addPlayer(const std::string& name) {
        sim::SimMediaPlayers::Player player;
        player.info.name = "org.mpris.MediaPlayer2." + name;
        bed.sim.mediaPlayers->add(player);
    }

    // Null until open(); afterwards the window owns it.
    PermissionsPane* pane = nullptr;
};

TEST(PermissionsPane, CardsSayWhatIsMissingAndCheckAgainReadsAgain) {
    PermissionsPaneBed p(false, false, false);
    p.bed.sim.workspace->install({"com.spotify.client", "Spotify", "", "/usr/share/applications/spotify.desktop"});
    p.addPlayer("vlc");
    p.open();
    EXPECT_TRUE(p.shows("Not allowed yet"));
    // While Accessibility is missing, this card only points to it. The reason about unreadable
    // devices appears once that is granted, as checked below.
    EXPECT_TRUE(p.shows("Optional, after Accessibility"));
    EXPECT_TRUE(p.shows("Open app to check")); // Spotify, installed but not running
    EXPECT_TRUE(p.shows("VLC"));
    EXPECT_EQ(p.find("Allowed"), nullptr);
    p.save("permissions-light-missing");

    // The user fixes the X server; "Check Again" reads it.
    p.bed.sim.eventTaps->setAccessibilityTrusted(true);
    ASSERT_NE(p.find("Check Again"), nullptr);
    p.find("Check Again")->click();
    p.settle();
    EXPECT_TRUE(p.shows("Ready for global triggers and actions"));
    EXPECT_TRUE(p.shows("Optional: can't read the input devices"));
    EXPECT_TRUE(p.shows("“input” group"));

    // A player started later shows after "Refresh" only.
    p.addPlayer("spotify");
    // Adding the player changes nothing in the pane by itself.
    EXPECT_TRUE(p.shows("Open app to check"));
    p.find("Refresh")->click();
    // The click only starts the read, so it has to be run before the text can change.
    p.bed.sim.mediaPlayers->runAll();
    p.settle();
    EXPECT_FALSE(p.shows("Open app to check"));
}

TEST(PermissionsPane, EverythingGranted) {
    PermissionsPaneBed p(true, true, true);
    p.addPlayer("vlc");
    p.open();
    EXPECT_TRUE(p.shows("Ready for global triggers and actions"));
    EXPECT_TRUE(p.shows("Granted"));
    // find() would also return a hidden button, so this one must not exist at all.
    EXPECT_EQ(p.find("Check Again"), nullptr);
    EXPECT_TRUE(p.shows("Your Rings and settings stay in ~/.config/Orvane as local JSON you can export anytime."));
    p.save("permissions-dark-granted");
}

} // namespace
} // namespace orvane
