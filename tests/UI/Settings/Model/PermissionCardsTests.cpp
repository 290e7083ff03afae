/*
 * Checks, mostly with tables of cases, how facts about the desktop session, input access, media
 * players and the data folder become the texts, tints and buttons of the settings. The card tests
 * fill a PermissionFacts by hand and pass it to PermissionCards, so they depend on no real X
 * server or device. One test goes through PermissionFacts::current with simulated touch devices to
 * cover how the facts are gathered. The automation and privacy tests call AutomationRows and
 * PrivacySummaryLines with literal input, and the tests share no state.
 */
#include "UI/Settings/Model/PermissionCards.hpp"

#include "UI/Settings/Model/AutomationRows.hpp"
#include "UI/Settings/Model/PrivacySummaryLines.hpp"

#include "Platform/Sim/SimTouchDevices.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using Session = PermissionFacts::Session;

// A DISPLAY that names a server decides first. After it, either Wayland variable is enough: the
// row with "wayland-0" and no session type still gives wayland. A session type of "tty" names no
// graphical session and gives none.
TEST(PermissionCardsTests, SessionComesFromTheDesktopVariables) {
    struct Case {
        std::optional<std::string> display, wayland, type;
        Session expected;
    };
    const std::vector<Case> cases{
        {":0", std::nullopt, "x11", Session::x11},
        // Xwayland: the X server named by DISPLAY is the one the program talks to.
        {":1", "wayland-0", "wayland", Session::x11},
        {std::nullopt, "wayland-0", std::nullopt, Session::wayland},
        {"", std::nullopt, "wayland", Session::wayland},
        {"", "", "tty", Session::none},
        {std::nullopt, std::nullopt, std::nullopt, Session::none},
    };
    for (const auto& c : cases) {
        // The "<unset>" text keeps a missing variable apart from an empty one in the failure
        // output, since both kinds occur in the table.
        SCOPED_TRACE(c.display.value_or("<unset>") + " / " + c.wayland.value_or("<unset>"));
        EXPECT_EQ(PermissionFacts::sessionFrom(c.display, c.wayland, c.type), c.expected);
    }
}

TEST(PermissionCardsTests, AccessibilitySaysWhatIsMissingAndWhatToDo) {
    struct Case {
        Session session;
        bool trusted;
        const char* status;
        // Only the start of the remedy is fixed here, so the wording after it can change without
        // breaking the test.
        const char* remedyStart;
    };
    const std::vector<Case> cases{
        {Session::x11, true, "Ready for global triggers and actions", ""},
        {Session::x11, false, "Not allowed yet", "The X server of this desktop doesn't answer with XInput2 and XTest"},
        {Session::wayland, false, "Not available on Wayland", "Wayland lets no app watch or post"},
        {Session::none, false, "No desktop session", "Orvane watches and posts input through the X server"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        PermissionFacts facts;
        facts.session = c.session;
        facts.accessibilityTrusted = c.trusted;
        const auto card = PermissionCards::accessibility(facts);
        EXPECT_EQ(card.title, "Accessibility");
        EXPECT_EQ(card.status, c.status);
        EXPECT_EQ(card.allowed, c.trusted);
        // rfind with position 0 can match at index 0 only, which makes this a starts-with check
        // that doesn't scan the whole text.
        EXPECT_EQ(card.remedy.rfind(c.remedyStart, 0), 0U) << card.remedy;
        if (c.trusted) {
            EXPECT_EQ(card.iconTint, PermissionCard::Tint::green);
            EXPECT_EQ(card.statusInk, PermissionCard::Ink::secondary);
            EXPECT_TRUE(card.buttons.empty());
            // The remedy is added to the shown text only while access is missing; a ready card
            // shows its note alone. In the other branch the two are joined by one space.
            EXPECT_EQ(card.shownNote(), card.note);
        } else {
            EXPECT_EQ(card.iconTint, PermissionCard::Tint::orange);
            EXPECT_EQ(card.statusInk, PermissionCard::Ink::orange);
            // An assertion that stops the test, because the next line reads buttons[0] and must
            // not index an empty vector.
            ASSERT_EQ(card.buttons.size(), 1U);
            EXPECT_EQ(card.buttons[0].title, "Check Again");
            EXPECT_EQ(card.shownNote(), card.note + " " + card.remedy);
        }
    }
}

TEST(PermissionCardsTests, InputMonitoringNamesTheTouchpadFacts) {
    struct Case {
        bool trusted;
        bool granted;
        std::vector<std::string> unreadable;
        const char* status;
        // The group hint belongs to devices that exist but refuse reading. With an empty list
        // there is no device that a group could open, so the "no touchpad found" row expects the
        // button but no hint.
        bool mentionsInputGroup;
        size_t buttons;
    };
    // Accessibility comes before this permission: the last row has a refused device like the
    // second one, yet expects neither the group hint nor a button while accessibilityTrusted is
    // false.
    const std::vector<Case> cases{
        {true, true, {}, "Granted", false, 0},
        {true, false, {"/dev/input/event4", "/dev/input/event7"}, "Optional: can't read the input devices", true, 1},
        {true, false, {}, "Optional: no touchpad found", false, 1},
        {false, false, {"/dev/input/event4"}, "Optional, after Accessibility", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        PermissionFacts facts;
        facts.accessibilityTrusted = c.trusted;
        facts.inputMonitoringGranted = c.granted;
        facts.unreadableDevices = c.unreadable;
        const auto card = PermissionCards::inputMonitoring(facts);
        EXPECT_EQ(card.status, c.status);
        EXPECT_EQ(card.allowed, c.granted);
        // Missing input access is optional, so the card stays untinted with secondary ink, where a
        // missing Accessibility turns both orange. A change that shares the colour logic between
        // the two cards would fail here.
        EXPECT_EQ(card.iconTint, c.granted ? PermissionCard::Tint::green : PermissionCard::Tint::none);
        EXPECT_EQ(card.statusInk, PermissionCard::Ink::secondary);
        // Compares two booleans, so the row fails both when the hint is missing and when it
        // appears where it shouldn't.
        EXPECT_EQ(card.remedy.find("“input” group") != std::string::npos, c.mentionsInputGroup) << card.remedy;
        ASSERT_EQ(card.buttons.size(), c.buttons);
        if (c.buttons) {
            EXPECT_EQ(card.buttons[0].action, PermissionButton::Action::requestInputAccess);
        }
    }
}

// Covers three ways into PermissionFacts::current: not granted with devices, granted with devices,
// and not granted without a device source.
TEST(PermissionCardsTests, CurrentFactsReadTheRefusedDevicesOnlyWhileNotGranted) {
    sim::SimTouchDevices devices;
    devices.setDevices({});
    devices.setUnreadable({"/dev/input/event3"});
    EXPECT_EQ(PermissionFacts::current(Session::x11, true, false, &devices).unreadableDevices,
              std::vector<std::string>{"/dev/input/event3"});
    // Taken after the first call, which may list the devices itself. The granted call that follows
    // must leave the count as it is, so it proves that the devices aren't asked at all, not just
    // that the result is dropped.
    const int lists = devices.listCount();
    EXPECT_TRUE(PermissionFacts::current(Session::x11, true, true, &devices).unreadableDevices.empty());
    EXPECT_EQ(devices.listCount(), lists);
    // A null device source is valid input and gives an empty list, even though access isn't
    // granted.
    EXPECT_TRUE(PermissionFacts::current(Session::wayland, true, false, nullptr).unreadableDevices.empty());
}

TEST(PermissionCardsTests, AutomationListsThePlayersOnTheBusAndTheInstalledOnes) {
    using State = AutomationRows::State;
    // Builds the full bus name from its tail: "vlc.instance4211" becomes
    // "org.mpris.MediaPlayer2.vlc.instance4211", the form a second instance of a player uses on
    // the bus.
    const auto player = [](const std::string& name) { MediaPlayerInfo info;
        info.name = "org.mpris.MediaPlayer2." + name;
        return info; };
    struct Case {
        const char* name;
        std::vector<MediaPlayerInfo> players;
        std::vector<std::string> installed;
        std::vector<std::pair<std::string, State>> rows;
    };
    // Instances of one player share a row: "mpv" and "mpv.instance2" give a single Mpv, and the
    // running VLC instance merges with its installed entry into one row that is allowed, not
    // openAppToCheck. In the last case Spotify comes first although it is second on the bus, while
    // Mpv and Rhythmbox are sorted behind it.
    const std::vector<Case> cases{
        {"nothing", {}, {}, {}},
        {"installed, not running", {}, {"com.spotify.client", "org.videolan.vlc"},
         {{"Spotify", State::openAppToCheck}, {"VLC", State::openAppToCheck}}},
        {"running instance", {player("vlc.instance4211")}, {"org.videolan.vlc"}, {{"VLC", State::allowed}}},
        // A player on the bus is listed whether or not the desktop knows its entry; others follow by name.
        {"others", {player("rhythmbox"), player("spotify"), player("mpv"), player("mpv.instance2")}, {},
         {{"Spotify", State::allowed}, {"Mpv", State::allowed}, {"Rhythmbox", State::allowed}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Installed apps are asked for through a callback by desktop entry id, so the result
        // depends on the case's own list and not on the machine running the test.
        const auto rows = AutomationRows::rows(c.players, [&](const std::string& id) {
            return std::find(c.installed.begin(), c.installed.end(), id) != c.installed.end();
        });
        // Must stop the test on a mismatch, as the loop indexes the expected rows by the position
        // of the actual ones.
        ASSERT_EQ(rows.size(), c.rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].target.name, c.rows[i].first);
            EXPECT_EQ(rows[i].state, c.rows[i].second);
            // Only the last row goes without its divider.
            EXPECT_EQ(rows[i].divider, i + 1 < rows.size());
        }
    }
}

TEST(PermissionCardsTests, PrivacyNamesTheDataFolderReallyUsed) {
    struct Case {
        const char* folder;
        const char* home;
        const char* shown;
    };
    // The home folder is shortened only at a path boundary: "/home/adam/Orvane" begins with the
    // characters of "/home/ada" but stays whole. A trailing slash on the home folder makes no
    // difference, so both "/home/ada" and "/home/ada/" lead to "~/.config/Orvane".
    const std::vector<Case> cases{
        {"/home/ada/.config/Orvane", "/home/ada", "~/.config/Orvane"},
        {"/home/ada/.config/Orvane", "/home/ada/", "~/.config/Orvane"},
        {"/srv/xdg/Orvane", "/home/ada", "/srv/xdg/Orvane"},
        {"/home/adam/Orvane", "/home/ada", "/home/adam/Orvane"},
        {"/home/ada/.config/Orvane", "", "/home/ada/.config/Orvane"},
    };
    for (const auto& c : cases) EXPECT_EQ(PrivacySummaryLines::shownFolder(c.folder, c.home), c.shown) << c.folder;
    const auto lines = PrivacySummaryLines::lines("/home/ada/.config/Orvane", "/home/ada");
    // Guards the reads of lines[2] and lines[3] below; the data folder is expected in the last
    // line.
    ASSERT_EQ(lines.size(), 4U);
    EXPECT_EQ(lines[3].text, "Your Rings and settings stay in ~/.config/Orvane as local JSON you can export anytime.");
    EXPECT_EQ(lines[2].text.rfind("Network only when you ask: ", 0), 0U);
}

} // namespace
} // namespace orvane
