/*
 * Checks the logic behind the inspector panes without any widgets: a Ring's name, centre and apps,
 * the preset copies and overrides, and the rows for media players. The models are mostly static
 * functions that take the controller or the state, so tests call them and read the result from the
 * store. Questions, app choices and bus answers come from simulated or listed sources. Those
 * answers can be held back, which lets a test change the selection or drop the object that asked
 * before the answer arrives.
 */
#include "Core/Knob/Catalog/KnobLibrary.hpp"
#include "UI/Settings/Editor/Model/PlayerPermissions.hpp"
#include "UI/Settings/Editor/Model/PresetInspectorModel.hpp"
#include "UI/Settings/Editor/Model/RingInspectorModel.hpp"

#include "EditorTestBed.hpp"

#include <gtest/gtest.h>

#include <deque>

namespace orvane {
namespace {

using testing::EditorTestBed;

// Answers the app chooser from a list, then cancels.
struct ListedChooser final : AppChooser {
    // Taken from the front, one for each call. An empty list answers as a user who cancels.
    std::deque<std::string> picks;
    std::optional<std::string> chooseApp() override {
        if (picks.empty()) return std::nullopt;
        auto pick = picks.front();
        picks.pop_front();
        return pick;
    }
};

const char* const kInspectedID = "77777777-7777-4777-8777-777777777777";

TEST(RingInspectorModelTests, NamesAreTrimmedAndMustFitFortyCharacters) {
    EditorTestBed t;
    t.addRing("Work", kInspectedID);
    const std::string forty(40, 'w');
    struct Case {
        std::string typed;
        std::optional<std::string> problem;
        std::string stored;
    };
    // The cases run in order on one Ring, so a refused name must leave the one stored by the case
    // before. "   " trims to nothing and keeps "Studio"; 41 letters are refused and the 40 before
    // them stay. The line break after "Studio" is trimmed like the blanks.
    for (const auto& c : std::vector<Case>{{"  Studio\n", std::nullopt, "Studio"},
                                           {"   ", "Names need 1–40 characters", "Studio"},
                                           {forty, std::nullopt, forty},
                                           {forty + "w", "Names need 1–40 characters", forty},
                                           {"Café ☕", std::nullopt, "Café ☕"}}) {
        EXPECT_EQ(RingInspectorModel::commitName(*t.editor, c.typed), c.problem) << c.typed;
        EXPECT_EQ(t.store->rings().ring(kInspectedID)->name, c.stored);
    }
}

TEST(RingInspectorModelTests, TheCenterPickerListsNoneTheCatalogThenCustomKnobs) {
    EditorTestBed t;
    KnobsFile knobs;
    CustomKnobDefinition zoom;
    zoom.id = "custom.zoom";
    zoom.title = "Zoom";
    zoom.symbol = "plus.magnifyingglass";
    zoom.decrease = KeyChord{27, {}};
    zoom.increase = KeyChord{24, {}};
    knobs.custom.push_back(zoom);
    // The Knobs go straight to the list and are never put into the store. That is why the same
    // "custom.zoom" can be listed here and still be refused as a centre further down.
    const auto options = RingInspectorModel::centerOptions(knobs);
    // The two extra entries are "None" at the front and the one custom Knob at the back.
    ASSERT_EQ(options.size(), KnobLibrary::entries().size() + 2);
    EXPECT_EQ(options.front(), (RingInspectorModel::CenterOption{"", "None (neutral cancel)"}));
    EXPECT_EQ(options[1].id, KnobLibrary::entries().front().id);
    EXPECT_EQ(options.back(), (RingInspectorModel::CenterOption{"custom.zoom", "Zoom"}));

    t.addRing("Work", kInspectedID);
    RingInspectorModel::setCenter(*t.editor, options[1].id);
    EXPECT_EQ(t.store->rings().ring(kInspectedID)->center, options[1].id);
    // The empty ID stands for "None" and is stored as no centre at all, not as an empty string.
    RingInspectorModel::setCenter(*t.editor, "");
    EXPECT_EQ(t.store->rings().ring(kInspectedID)->center, std::nullopt);
    // A Knob the store does not know is refused into the banner; the Ring stays.
    RingInspectorModel::setCenter(*t.editor, "custom.zoom");
    EXPECT_TRUE(t.editor->error().get());
    EXPECT_EQ(t.store->rings().ring(kInspectedID)->center, std::nullopt);
}

TEST(RingInspectorModelTests, AppsAreAssignedOnceAndRemovedByIdentifier) {
    EditorTestBed t;
    t.addRing("Work", kInspectedID);
    ListedChooser chooser;
    chooser.picks = {"org.gnome.Nautilus", "org.gnome.Nautilus", "org.gnome.Terminal"};
    // Four calls for three picks: Nautilus is added, the second Nautilus changes nothing, Terminal
    // is added, and the fourth call finds the list empty and counts as cancelled.
    for (int i = 0; i < 4; ++i) RingInspectorModel::assignApp(*t.editor, chooser);
    EXPECT_EQ(t.store->rings().ring(kInspectedID)->apps,
              (std::vector<std::string>{"org.gnome.Nautilus", "org.gnome.Terminal"}));
    // The note depends on whether the list is empty: a Ring with apps opens first over them, one
    // without is reached from Everyday.
    EXPECT_EQ(RingInspectorModel::appsNote({"x"}), "Opens first over these apps; Tab still reaches Everyday.");
    RingInspectorModel::removeApp(*t.editor, "org.gnome.Nautilus");
    RingInspectorModel::removeApp(*t.editor, "org.gnome.Terminal");
    EXPECT_TRUE(t.store->rings().ring(kInspectedID)->apps.empty());
    EXPECT_EQ(RingInspectorModel::appsNote({}), "Shares the trigger: open Everyday and press Tab to reach this Ring.");
}

TEST(RingInspectorModelTests, ResetAndDeleteActOnlyOnAConfirmedAnswerForTheRingAskedAbout) {
    EditorTestBed t;
    auto& alerts = *t.bed.sim.alerts;
    RingsFile rings = t.store->rings();
    // Everyday must differ from its default, or a reset could not be told from doing nothing.
    rings.everyday.name = "Daily";
    rings.everyday.center = std::nullopt;
    t.store->update(rings);
    t.addRing("Work", kInspectedID);
    const KnobsFile knobs = t.store->knobs();

    t.nav.setRing(EditorRingID::everyday());
    RingInspectorModel::askReset(t.editor, alerts);
    EXPECT_EQ(alerts.question().message, "Reset Everyday to its default?");
    EXPECT_EQ(alerts.question().confirmTitle, "Reset Everyday");
    // A declined question leaves the changed name in place; the same question is then asked again
    // and confirmed.
    alerts.answer(false);
    EXPECT_EQ(t.store->rings().everyday.name, "Daily");
    RingInspectorModel::askReset(t.editor, alerts);
    alerts.answer(true);
    EXPECT_EQ(t.store->rings().everyday, RingDefinition::everyday());
    // The reset is limited to Everyday: the custom Ring and the Knobs stay as they were.
    EXPECT_TRUE(t.store->rings().ring(kInspectedID));
    EXPECT_EQ(t.store->knobs(), knobs);

    // The answer comes after the user moved to another Ring: nothing is deleted.
    t.nav.setRing(EditorRingID::stored(kInspectedID));
    RingInspectorModel::askDelete(t.editor, alerts);
    EXPECT_EQ(alerts.question().message, "Delete “Work”?");
    EXPECT_EQ(alerts.question().detail, "Export a backup in General first if you might want it back.");
    t.nav.setRing(EditorRingID::everyday());
    alerts.answer(true);
    EXPECT_TRUE(t.store->rings().ring(kInspectedID));

    // Or after the editor has gone.
    t.nav.setRing(EditorRingID::stored(kInspectedID));
    RingInspectorModel::askDelete(t.editor, alerts);
    // nav still selects the Ring asked about, so the missing controller is the one thing left that
    // can stop the deletion. The pending question therefore must not keep the controller alive or
    // use it once it is gone.
    t.editor.reset();
    alerts.answer(true);
    EXPECT_TRUE(t.store->rings().ring(kInspectedID));
}

TEST(PresetInspectorModelTests, ListsInstalledAppsAndOverridesInIdentifierOrder) {
    EditorTestBed t;
    auto& workspace = *t.bed.sim.workspace;
    EXPECT_EQ(PresetInspectorModel::detectedLine(AppRingFamily::media, &workspace), "None of its apps are installed.");
    // The one target that needs no installed app is sharing the trigger.
    EXPECT_EQ(PresetInspectorModel::copyTargets(AppRingFamily::media, &workspace).size(), 1U);
    workspace.install({"org.videolan.vlc", "VLC", "", "/usr/share/applications/vlc.desktop"});
    workspace.install({"com.spotify.client", "Spotify", "", "/usr/share/applications/spotify.desktop"});
    // VLC was installed first, but com.spotify.client sorts before org.videolan.vlc, so the order
    // follows the identifiers and not the installation.
    EXPECT_EQ(PresetInspectorModel::detectedLine(AppRingFamily::media, &workspace), "Detected: Spotify, VLC");
    EXPECT_EQ(PresetInspectorModel::copyTargets(AppRingFamily::media, &workspace),
              (std::vector<PresetInspectorModel::Option>{{"", "Share the trigger (Tab)"},
                                                         {"com.spotify.client", "Spotify"},
                                                         {"org.videolan.vlc", "VLC"}}));
    EXPECT_EQ(PresetInspectorModel::heading(AppRingFamily::code), "Code & Docs App Ring");

    // "Add…" classifies the app by the first family that covers it, else Everyday.
    ListedChooser chooser;
    // Given out of order on purpose, so the sorted list below cannot come from the order of
    // adding.
    chooser.picks = {"org.videolan.vlc", "zz.unknown.app", "aa.other.app"};
    for (int i = 0; i < 3; ++i) PresetInspectorModel::addOverride(*t.bed.state, chooser);
    PresetInspectorModel::addOverride(*t.bed.state, chooser); // cancelled
    // VLC belongs to the media family and gets that choice; the two unknown apps fall to Everyday.
    // An app that is not installed has no title to show, so its identifier takes that place.
    EXPECT_EQ(PresetInspectorModel::overrides(t.bed.state->appRingSettings(), &workspace),
              (std::vector<PresetInspectorModel::Override>{{"aa.other.app", "aa.other.app", AppRingChoice::everyday},
                                                           {"org.videolan.vlc", "VLC", AppRingChoice::media},
                                                           {"zz.unknown.app", "zz.unknown.app", AppRingChoice::everyday}}));
    // Setting replaces the choice already kept for that app, and removing takes the whole entry
    // out, so two of the three remain.
    PresetInspectorModel::setOverride(*t.bed.state, "org.videolan.vlc", AppRingChoice::code);
    PresetInspectorModel::removeOverride(*t.bed.state, "aa.other.app");
    EXPECT_EQ(t.bed.state->appRingSettings().custom,
              (std::map<std::string, AppRingChoice, std::less<>>{{"org.videolan.vlc", AppRingChoice::code},
                                                                 {"zz.unknown.app", AppRingChoice::everyday}}));
}

TEST(PresetInspectorModelTests, DuplicatingTwiceNumbersTheSecondCopy) {
    EditorTestBed t;
    t.bed.sim.workspace->install({"org.videolan.vlc", "VLC", "", "/usr/share/applications/vlc.desktop"});
    t.nav.setRing(EditorRingID::preset(AppRingFamily::media));
    // Gives the copy's name and its apps as a pair. With a target app the name gets that app's
    // title as a suffix; with the empty target it is the family's name alone and the list of apps
    // is empty.
    const auto forVlc = PresetInspectorModel::copyOf(AppRingFamily::media, "org.videolan.vlc", t.bed.sim.workspace.get());
    EXPECT_EQ(forVlc.first, "Media · VLC");
    EXPECT_EQ(forVlc.second, std::vector<std::string>{"org.videolan.vlc"});
    const auto shared = PresetInspectorModel::copyOf(AppRingFamily::media, "", t.bed.sim.workspace.get());
    EXPECT_EQ(shared.first, "Media");
    EXPECT_TRUE(shared.second.empty());

    t.editor->duplicatePreset(forVlc.first, forVlc.second);
    // A successful copy selects itself, so the preset has to be selected again before the second
    // copy.
    t.nav.setRing(EditorRingID::preset(AppRingFamily::media));
    t.editor->duplicatePreset(forVlc.first, forVlc.second);
    ASSERT_EQ(t.store->rings().custom.size(), 2U);
    // The name is taken by then, so a number is added to it. The apps are copied unchanged, so
    // both Rings name VLC.
    EXPECT_EQ(t.store->rings().custom[1].name, "Media · VLC 2");
    EXPECT_EQ(t.store->rings().custom[1].apps, forVlc.second);
}

TEST(PlayerPermissionsTests, InstalledPlayersSayWhetherTheyRunOnTheBusAndNothingPrompts) {
    EditorTestBed t;
    auto& workspace = *t.bed.sim.workspace;
    auto& bus = *t.bed.sim.mediaPlayers;
    // The bus answers in the background; the answer lands on the main thread.
    const auto answer = [&] {
        bus.runAll();
        t.bed.sim.scheduler->runDue();
    };
    // With none of the players installed there is nothing to list.
    EXPECT_TRUE(PlayerPermissions::make(t.bed.sim.workspace, t.bed.sim.mediaPlayers)->rows().empty());

    workspace.install({"org.videolan.vlc", "VLC", "vlc", "/usr/share/applications/vlc.desktop"});
    workspace.install({"com.spotify.client", "Spotify", "", "/usr/share/applications/spotify.desktop"});
    const auto players = PlayerPermissions::make(t.bed.sim.workspace, t.bed.sim.mediaPlayers);
    int changes = 0;
    players->changed = [&] { ++changes; };
    players->read();
    answer();
    ASSERT_EQ(players->rows().size(), 2U);
    // Spotify comes first although it was installed second.
    EXPECT_EQ(players->rows()[0].name, "Spotify");
    // Neither player is on the bus yet, so both rows ask the user to open the app.
    EXPECT_EQ(players->rows()[0].text(), "Open Spotify to allow");
    EXPECT_EQ(players->rows()[1].text(), "Open VLC to allow");

    // VLC starts and offers itself on the bus under its desktop entry.
    sim::SimMediaPlayers::Player vlc;
    vlc.info = {"org.mpris.MediaPlayer2.vlc", 4242, "vlc", "Playing"};
    bus.add(vlc);
    players->read();
    answer();
    // One notice for each of the two answered reads.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(players->rows()[1].text(), "Seek & artwork allowed");
    EXPECT_EQ(players->rows()[0].text(), "Open Spotify to allow");
    // Listing is the one kind of request made, so reading the rows neither controls a player nor
    // asks it for access.
    for (const auto& call : bus.calls()) EXPECT_EQ(call.kind, "list");

    // An answer that comes after the block has gone reaches nobody.
    players->read();
    const std::weak_ptr<PlayerPermissions> gone = players;
    const_cast<std::shared_ptr<PlayerPermissions>&>(players).reset();
    answer();
    EXPECT_TRUE(gone.expired());
}

} // namespace
} // namespace orvane
