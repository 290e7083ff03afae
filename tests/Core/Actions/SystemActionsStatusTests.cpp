/*
 * Checks how a ring's slices look once the state of the desktop is applied to them: title, reason
 * for being unavailable, and detail. Compiled slices go into live(), which returns a ring with
 * current status and starts a session tied to the app in front; refreshActions() computes status
 * again within that session. The first test is a table of single slices, and the rest cover
 * groups, reasons that were already compiled in, how often windows are looked up, and what a
 * refresh must keep until endSession().
 */
#include "Core/Actions/ActionsFixture.hpp"
#include "Core/Actions/Catalog/ActionLibrary.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace orvane {
namespace {

constexpr std::int32_t editorPID = ActionsDesk::editorPID;
constexpr std::int32_t browserPID = ActionsDesk::browserPID;
constexpr std::int32_t filesPID = ActionsDesk::filesPID;

// The three parts don't treat "nothing" alike. An empty title falls back to the compiled one,
// while an empty unavailable or detail means the live slice must have none.
struct Expected {
    std::optional<std::string> title; // nothing: the compiled title stays
    std::optional<std::string> unavailable;
    std::optional<std::string> detail;
};

using Machine = ActionsDesk;

TEST(SystemActionsStatusTests, EveryBuiltInIdentifierShowsItsLiveStatus) {
    struct Case {
        const char* id;
        std::function<void(Machine&)> state;
        Expected expected;
    };
    // An id is repeated where its status depends on the desktop, with state choosing the
    // situation. A row with an empty Expected says the Action is available under its compiled
    // title, with no detail.
    const Case cases[] = {
        {"hideDesktop", {}, {"Hide Desktop Icons", {}, {}}},
        {"hideDesktop", [](Machine& m) { m.desktopHidden = true; }, {"Show Desktop Icons", {}, {}}},
        {"hideDesktop", [](Machine& m) { m.desktopHidden.reset(); }, {{}, "This desktop can't hide its icons", {}}},
        {"pickColor", {}, {}},
        {"grabText", {}, {}},
        {"cleanMode", {}, {}},
        {"plainPaste", {}, {}},
        {"ejectExternal", {}, {}},
        {"panicMute", {}, {}},
        {"darkMode", {}, {{}, {}, "Now off"}},
        {"darkMode", [](Machine& m) { m.sim.colorScheme->change(ColorScheme::dark); }, {{}, {}, "Now on"}},
        {"dockAutohide", {}, {{}, "Panel hiding isn't on this computer", {}}},
        {"nightShift", {}, {{}, {}, "Now off"}},
        {"nightShift", [](Machine& m) { m.sim.nightLight->setEnabled(true); }, {{}, {}, "Now on"}},
        {"nightShift", [](Machine& m) { m.sim.nightLight->setOffered(false); },
         {{}, "Night Light isn't available on this computer", {}}},
        {"trueTone", {}, {{}, "True Tone isn't available on this display", {}}},
        {"micMute", {}, {"Mute Mic", {}, "Mic is live"}},
        {"micMute", [](Machine& m) { m.sim.audioSystem->device("mic").input.muted = true; }, {"Unmute Mic", {}, "Mic is muted"}},
        {"micMute",
         [](Machine& m) {
             // An input without a mute switch counts as muted when its volume is 0, so the title
             // offers to unmute.
             m.sim.audioSystem->device("mic").input.hasMute = false;
             m.sim.audioSystem->device("mic").input.volume = 0;
         },
         {"Unmute Mic", {}, "Mic is muted"}},
        {"micMute", [](Machine& m) { m.sim.audioSystem->setDefault(AudioScope::input, std::nullopt); },
         {{}, "This microphone can't be muted", {}}},
        {"outputMute", {}, {"Mute Sound", {}, {}}},
        {"outputMute", [](Machine& m) { m.sim.audioSystem->device("speakers").output.muted = true; }, {"Unmute Sound", {}, {}}},
        {"outputMute", [](Machine& m) { m.sim.audioSystem->setDefault(AudioScope::output, std::nullopt); }, {{}, "No sound output", {}}},
        {"outputMute", [](Machine& m) { m.sim.audioSystem->device("speakers").output.hasMute = false; },
         {{}, "This output can't be muted", {}}},
        {"lockScreen", {}, {}},
        {"missionControl", {}, {{}, "Overview isn't on this computer", {}}},
        {"appExpose", {}, {{}, "App Windows isn't on this computer", {}}},
        {"hideOthers", {}, {}},
        {"snapLeft", {}, {{}, "No window to move here", {}}},
        {"snapRight", [](Machine& m) { m.movableWindows = {editorPID}; }, {}},
        {"snapMaximize", [](Machine& m) { m.sim.workspace->bringToFront(0); }, {{}, "No window to move here", {}}},
        {"snapCenter", [](Machine& m) { m.movableWindows = {editorPID}; }, {}},
        {"hiddenFiles", {}, {{}, "Works in file manager windows", {}}},
        {"hiddenFiles", [](Machine& m) { m.sim.workspace->bringToFront(filesPID); }, {}},
        {"emptyTrash", {}, {}},
        {"newTab", {}, {{}, "Works in a web browser", {}}},
        {"closeTab", [](Machine& m) { m.sim.workspace->bringToFront(browserPID); }, {}},
        {"reopenTab", [](Machine& m) { m.appRings.custom["org.example.Editor"] = AppRingChoice::browser; }, {}},
        {"newTab",
         [](Machine& m) {
             // The user's own choice of ring for an app outranks what the app is: Firefox set to
             // media loses the tab Actions, just as the editor set to browser gains them in the
             // row above.
             m.appRings.custom["org.mozilla.firefox"] = AppRingChoice::media;
             m.sim.workspace->bringToFront(browserPID);
         },
         {{}, "Works in a web browser", {}}},
        {"playPause", {}, {}},
        {"playPause", [](Machine& m) { m.play(editorPID, "Playing", "Blue Train"); }, {"Pause", {}, "Blue Train"}},
        {"playPause", [](Machine& m) { m.play(editorPID, "Paused", ""); }, {"Play", {}, {}}},
        {"playPause", [](Machine& m) { m.play(browserPID, "Playing", "Elsewhere"); }, {}},
        {"nextTrack", {}, {}},
        {"previousTrack", {}, {}},
        {"screenshot", {}, {{}, "Screenshot isn't on this computer", {}}},
        {"screenshot", [](Machine& m) { m.sim.workspace->install(installedApp("org.flameshot.Flameshot", "Flameshot")); },
         {}},
        {"notificationCenter", {}, {{}, "Notification List isn't on this computer", {}}},
        {"sample", {}, {{}, "Not available yet", {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id));
        Machine m;
        if (c.state) c.state(m);
        // An id the library doesn't know gets a hand-made slice, so the "Not available yet" status
        // can be tested without a library entry.
        auto compiled = ActionLibrary::entry(c.id) ? ActionLibrary::slice(c.id)
                                                   : Machine::actionSlice(c.id, RingAction::system(c.id));
        // Planted so that a row expecting no detail proves the compiled one was removed, not
        // merely that there was none to begin with.
        compiled.detail = "Compiled detail";
        const auto slice = m.live(compiled);
        // The compiled title is the fallback; for "micMute" with no input device the title stays
        // and just the reason is filled in.
        EXPECT_EQ(slice.title, c.expected.title.value_or(compiled.title));
        EXPECT_EQ(slice.unavailable, c.expected.unavailable);
        EXPECT_EQ(slice.detail, c.expected.detail);
    }
}

RingSlice groupOf(const std::string& id, std::vector<RingSlice> children) {
    return Machine::slice(id, RingSlice::Kind::group(std::move(children)));
}

TEST(SystemActionsStatusTests, AGroupTakesItsFirstChildsReasonOnlyWhenNoChildCanRun) {
    Machine m;
    // The editor is in front, so the three tab Actions can't run but lockScreen can. That makes
    // "tabs" a group with no usable child and "mixed" one with a single usable child, placed
    // second.
    const auto ring = Machine::ringOf({
        groupOf("tabs", {ActionLibrary::slice("newTab", "t1"), ActionLibrary::slice("closeTab", "t2")}),
        groupOf("mixed", {ActionLibrary::slice("reopenTab", "m1"), ActionLibrary::slice("lockScreen", "m2")}),
    });
    const auto live = m.actions.live(ring);
    EXPECT_EQ(live.slots()[0].unavailable, "Works in a web browser");
    // One child that can run keeps the group open, even though its first child has a reason.
    EXPECT_EQ(live.slots()[1].unavailable, std::nullopt);
    // The path {1} gives the children of the second slot; they keep their own status whatever the
    // group shows.
    EXPECT_EQ(live.slices({1})[1].unavailable, std::nullopt);
    EXPECT_EQ(live.slices({1})[0].unavailable, "Works in a web browser");
    EXPECT_EQ(live.slots()[0].title, "tabs");
}

TEST(SystemActionsStatusTests, ACompiledReasonStaysUnlessTheLiveStatusHasOne) {
    Machine m;
    auto keystroke = Machine::actionSlice("k", RingAction::keystroke(KeyChord{0, KeyChord::Modifiers::command}));
    // The live status has no reason of its own for this keystroke, so the compiled one must
    // survive.
    keystroke.unavailable = "Compiled reason";
    keystroke.detail = "Compiled detail";
    auto app = Machine::actionSlice("a", RingAction::app("org.example.Gone"));
    // Here the live status does have a reason, as the app isn't installed, and it replaces the
    // compiled one.
    app.unavailable = "Compiled reason";
    const auto live = m.actions.live(Machine::ringOf({keystroke, app}));
    EXPECT_EQ(live.slots()[0].unavailable, "Compiled reason");
    // A detail is not kept the way a reason is: with none from the live status, the compiled text
    // goes.
    EXPECT_EQ(live.slots()[0].detail, std::nullopt);
    EXPECT_EQ(live.slots()[1].unavailable, "App not installed");
}

TEST(SystemActionsStatusTests, TheWindowIsLookedForOncePerPass) {
    Machine m;
    m.movableWindows = {editorPID};
    // A group of snap Actions plus a single one, so several slices need the same answer about the
    // window.
    const auto ring = Machine::ringOf({ActionLibrary::windowSnapGroup("snap"), ActionLibrary::slice("snapLeft", "l")});
    m.actions.live(ring);
    // One query serves the whole pass, however many slices depend on it.
    EXPECT_EQ(m.windowQueries, 1);
    // The window goes away between passes. The refresh must ask again, bringing the count to 2,
    // instead of reusing the earlier answer.
    m.movableWindows.clear();
    const auto refreshed = m.actions.refreshActions(ring);
    EXPECT_EQ(m.windowQueries, 2);
    EXPECT_EQ(refreshed.slots()[1].unavailable, "No window to move here");
    EXPECT_EQ(refreshed.slots()[0].unavailable, "No window to move here");
}

TEST(SystemActionsStatusTests, RefreshingKeepsTheSessionAppAndTheSmartGroupsChildren) {
    Machine m;
    // The smart group starts without children; live() fills it in, giving the three checked below.
    const auto ring = Machine::ringOf({preview(SmartGroup::apps, "apps", "Running Apps", "square.grid.2x2", {}),
                                       ActionLibrary::slice("newTab")});
    const auto live = m.actions.live(ring);
    const auto children = live.slices({0});
    ASSERT_EQ(children.size(), 3u);

    m.sim.workspace->bringToFront(browserPID);
    // Takes the live ring, not the compiled one, because the children to be kept exist just in the
    // former.
    const auto refreshed = m.actions.refreshActions(live);
    EXPECT_EQ(refreshed.slices({0}), children);
    EXPECT_EQ(m.actions.sessionApp()->pid, editorPID);
    // The browser is in front by now, but status is still judged by the editor the session began
    // with, so the tab Action stays unavailable.
    EXPECT_EQ(refreshed.slots()[1].unavailable, "Works in a web browser");
    // A child's id can still be turned into an Action after the refresh.
    EXPECT_TRUE(m.actions.groups().action(children[0].id));

    // Ending the session clears both the app and the Actions behind the children, so an id kept
    // from an old ring no longer leads anywhere.
    m.actions.endSession();
    EXPECT_FALSE(m.actions.groups().action(children[0].id));
    EXPECT_FALSE(m.actions.sessionApp());
}

} // namespace
} // namespace orvane
