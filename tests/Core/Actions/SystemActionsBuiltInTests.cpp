/*
 * Performs built-in system Actions by id on a simulated desktop and checks both the outcome
 * returned at once and what happens afterwards. The order matters throughout: desktop state is set
 * first, then live() opens the ring over the app in front, then perform() runs the Action. Some
 * results come later, when the test runs the scheduler or the media player queue, so a "sent"
 * outcome can still be followed by a beep, a notice or a log line. The first test is a table of
 * outcomes; the others follow single Actions through those later steps.
 */
#include "Base/Support/Log.hpp"
#include "Core/Actions/ActionsFixture.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace orvane {
namespace {

using Desk = ActionsDesk;
using Modifiers = KeyChord::Modifiers;
using Posted = sim::SimSyntheticInputPoster::Posted;

// What posting the chord to the app in front looks like.
std::vector<Posted> chordEvents(const KeyChord& chord) {
    // Expected events come from the real SyntheticInput on a poster of its own, so the table need
    // not spell out flags. The result of post is dropped: a refused chord would give an empty
    // list, the same as expecting no events, so pass one that can be posted.
    auto poster = std::make_shared<sim::SimSyntheticInputPoster>();
    SyntheticInput(poster).post(chord);
    return poster->posted();
}
std::vector<Posted> mediaKeyEvents(MediaKey key) {
    auto poster = std::make_shared<sim::SimSyntheticInputPoster>();
    SyntheticInput(poster).post(key);
    return poster->posted();
}

TEST(SystemActionsBuiltInTests, OutcomeTable) {
    // One row of the table: state runs on a fresh Desk before the ring opens, and check runs after
    // the outcome has been compared. Either may be left empty, and is then skipped.
    struct Case {
        const char* name;
        const char* id;
        std::function<void(Desk&)> state;
        ActionOutcome outcome;
        std::function<void(Desk&)> check;
    };
    const auto sent = ActionOutcome::sent();
    const auto done = ActionOutcome::done();
    const auto failed = [](const char* message) { return ActionOutcome::failed(message); };
    // Builds a check that compares the complete list of posted events, so extra events fail as
    // well as missing ones. The inner lambda copies events because it outlives this call.
    const auto posts = [](std::vector<Posted> events) {
        return [events](Desk& d) { EXPECT_EQ(d.sim.syntheticInput->posted(), events); };
    };
    const auto postsNothing = posts({});
    const auto overBrowser = [](Desk& d) { d.sim.workspace->bringToFront(Desk::browserPID); };
    const auto overFiles = [](Desk& d) { d.sim.workspace->bringToFront(Desk::filesPID); };
    // Pid 0 stands for no app in front.
    const auto noApp = [](Desk& d) { d.sim.workspace->bringToFront(0); };
    // No way of locking answers, but the desktop's shortcut daemon holds Ctrl+Alt+L.
    const auto lockChordOnly = [](Desk& d) {
        // Turning the locker off is not enough for the chord to be used: the "nothing locks" case
        // does just that and expects no events. The taken combination, key 37 with control and
        // option, is the one the chord case expects to see posted.
        d.sim.screenLocker->setAvailable(false);
        d.sim.hotkeys->takeCombination(37, hotkey_modifiers::control | hotkey_modifiers::option);
    };
    const auto mediaKeysBound = [](Desk& d) {
        for (const auto key : {MediaKey::playPause, MediaKey::next, MediaKey::previous})
            d.sim.hotkeys->takeMediaKey(key);
    };
    const auto toldThePlayer = [&](Desk& d) {
        // The command must go to the player instead of a key press, so the event list is checked
        // first; runAll then works off the player calls that are still waiting.
        postsNothing(d);
        d.sim.mediaPlayers->runAll();
        EXPECT_EQ(d.sim.mediaPlayers->calls().back().kind, "send");
    };
    // The desktop's answer comes after the Action returned; its failure is told all the same.
    const auto couldNotLock = [](Desk& d) {
        EXPECT_EQ(d.sim.notice->current(), (sim::SimNoticePanel::Notice{"Couldn't lock the screen", {}}));
        EXPECT_EQ(d.sim.beep->count(), 1);
    };
    // Columns are name, Action id, state, outcome and check. Where state doesn't change the app in
    // front, the ring opens over the editor, which is why tab and hidden-file Actions fail in
    // their "elsewhere" cases.
    const Case cases[] = {
        {"dark mode", "darkMode", {}, sent, {}},
        {"dock", "dockAutohide", {}, failed("Panel hiding isn't on this computer"), {}},
        {"night light", "nightShift", {}, done, [](Desk& d) { EXPECT_TRUE(d.sim.nightLight->enabled()); }},
        {"night light refused", "nightShift", [](Desk& d) { d.sim.nightLight->setRefusing(true); },
         failed("Night Light didn't change"), {}},
        {"no night light", "nightShift", [](Desk& d) { d.sim.nightLight->setOffered(false); },
         failed("Night Light didn't change"), {}},
        {"true tone", "trueTone", {}, failed("True Tone isn't available on this display"), {}},
        {"mic", "micMute", {}, done, [](Desk& d) { EXPECT_EQ(d.microphone->isMuted(), true); }},
        {"no mic", "micMute", [](Desk& d) { d.sim.audioSystem->setDefault(AudioScope::input, std::nullopt); },
         failed("This microphone can't be muted"), {}},
        {"output", "outputMute", {}, done,
         [](Desk& d) { EXPECT_EQ(d.audio->isMuted("speakers", AudioScope::output), true); }},
        {"output without mute", "outputMute",
         [](Desk& d) { d.sim.audioSystem->device("speakers").output.hasMute = false; },
         failed("The output can't be muted"), {}},
        {"no output", "outputMute", [](Desk& d) { d.sim.audioSystem->setDefault(AudioScope::output, std::nullopt); },
         failed("The output can't be muted"), {}},
        {"lock", "lockScreen", {}, sent,
         [&](Desk& d) {
             // Exactly one lock and no events: when the locker answers, the chord must not be
             // pressed as well.
             EXPECT_EQ(d.sim.screenLocker->locks(), 1);
             postsNothing(d);
         }},
        {"lock by the desktop's chord", "lockScreen", lockChordOnly, sent,
         posts(chordEvents(KeyChord{37, Modifiers::control | Modifiers::option}))},
        {"lock chord not posted", "lockScreen",
         [&](Desk& d) {
             // The combination is bound, so the chord is tried, and the poster then refuses it.
             // The outcome stays "sent" and the failure shows up as a notice and a beep.
             lockChordOnly(d);
             d.sim.syntheticInput->failPosting();
         },
         sent, couldNotLock},
        // Nothing binds the chord: pressed, it would type into the app in front.
        {"nothing locks", "lockScreen", [](Desk& d) { d.sim.screenLocker->setAvailable(false); }, sent,
         [&](Desk& d) {
             // With the combination free, the Action must give up without pressing it, yet still
             // tell the user.
             postsNothing(d);
             couldNotLock(d);
         }},
        {"overview", "missionControl", {}, failed("Overview isn't on this computer"), {}},
        {"app windows", "appExpose", {}, failed("App Windows isn't on this computer"), {}},
        {"notifications", "notificationCenter", {}, failed("Notification List isn't on this computer"), {}},
        {"no app to keep", "hideOthers", noApp, failed("No app to keep"), {}},
        {"snap", "snapMaximize", [](Desk& d) { d.movableWindows = {Desk::editorPID}; }, done,
         [](Desk& d) { EXPECT_EQ(d.snaps, (std::vector<std::pair<std::string, std::int32_t>>{{"maximize", 7}})); }},
        {"snap refused", "snapCenter",
         [](Desk& d) {
             // A movable window is there, so the refusal comes from the snap itself; it gives the
             // same message as having no app at all.
             d.movableWindows = {Desk::editorPID};
             d.snapRefused = true;
         },
         failed("This window can't be moved"), {}},
        {"snap without app", "snapLeft", noApp, failed("This window can't be moved"),
         [](Desk& d) { EXPECT_TRUE(d.snaps.empty()); }},
        {"hidden files", "hiddenFiles", overFiles, sent, posts(chordEvents(KeyChord{4, Modifiers::command}))},
        {"hidden files elsewhere", "hiddenFiles", {}, failed("Works in file manager windows"), postsNothing},
        {"new tab", "newTab", overBrowser, sent, posts(chordEvents(KeyChord{17, Modifiers::command}))},
        {"close tab", "closeTab", overBrowser, sent, posts(chordEvents(KeyChord{13, Modifiers::command}))},
        {"reopen tab", "reopenTab", overBrowser, sent,
         posts(chordEvents(KeyChord{17, Modifiers::command | Modifiers::shift}))},
        {"tab elsewhere", "newTab", {}, failed("Works in a web browser"), postsNothing},
        // The desktop's media-key handler binds the keys: it gets them, and picks the player.
        {"play key", "playPause", mediaKeysBound, sent, posts(mediaKeyEvents(MediaKey::playPause))},
        {"next key", "nextTrack", mediaKeysBound, sent, posts(mediaKeyEvents(MediaKey::next))},
        {"previous key", "previousTrack", mediaKeysBound, sent, posts(mediaKeyEvents(MediaKey::previous))},
        // The player answers later: handed on, not yet done.
        {"player", "nextTrack", [](Desk& d) { d.play(Desk::editorPID, "Playing", "Song"); }, sent, toldThePlayer},
        // Nothing binds the keys: pressed, they would only reach the app in front.
        {"another app's player", "playPause", [](Desk& d) { d.play(Desk::browserPID, "Playing", "Song"); }, sent,
         toldThePlayer},
        {"another app's player, keys bound", "playPause",
         [&](Desk& d) {
             // Both routes are open here. The expected events show that bound media keys win over
             // talking to the player directly.
             d.play(Desk::browserPID, "Playing", "Song");
             mediaKeysBound(d);
         },
         sent, posts(mediaKeyEvents(MediaKey::playPause))},
        {"nothing plays", "playPause", {}, failed("Couldn't send the media key"), postsNothing},
        {"no media key", "playPause",
         [&](Desk& d) {
             // The keys must be bound for the key press to be tried at all. Unlike the lock chord,
             // a press that can't be posted is reported in the outcome itself.
             mediaKeysBound(d);
             d.sim.syntheticInput->failPosting();
         },
         failed("Couldn't send the media key"), {}},
        {"screenshot", "screenshot",
         [](Desk& d) { d.sim.workspace->install(installedApp("org.kde.spectacle", "Spectacle")); }, sent,
         [](Desk& d) { EXPECT_EQ(d.sim.workspace->launches().back().bundleID, "org.kde.spectacle"); }},
        {"no screenshot tool", "screenshot", {}, failed("Screenshot isn't on this computer"), {}},
        {"trash", "emptyTrash", {}, sent, [](Desk& d) { EXPECT_FALSE(d.sim.alerts->isAsking()); }},
        {"unknown", "frobnicate", {}, failed("Not available yet"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new Desk for each case keeps one row's muted devices, taken keys or failures out of
        // the next.
        Desk d;
        if (c.state) c.state(d);
        // Opening the ring fixes the app the Action is meant for, so state has to run before this
        // and perform after it.
        d.actions.live(Ring::everyday());
        // Drops events recorded so far, so that checks see just what perform posted. The cases
        // that call failPosting rely on that setting outlasting this.
        d.sim.syntheticInput->clear();
        EXPECT_EQ(d.actions.perform(RingAction::system(c.id)), c.outcome);
        if (c.check) c.check(d);
    }
}

// A player that quit or broke after the controller settled on it refuses the command only after the Action returned;
// the user is told as for any failed Action, and the player's own error goes to the log.
TEST(SystemActionsBuiltInTests, ACommandThePlayerRefusesLaterIsTold) {
    for (const char* id : {"playPause", "nextTrack", "previousTrack"}) {
        SCOPED_TRACE(id);
        Desk d;
        // Something must be playing when the ring opens; with no player and no bound keys the
        // Action would fail at once, as in the "nothing plays" case.
        d.play(Desk::editorPID, "Playing", "Song");
        d.actions.live(Ring::everyday());
        ScopedLogCapture log;
        EXPECT_EQ(d.actions.perform(RingAction::system(id)), ActionOutcome::sent());
        // The failure is set after perform has returned, so "sent" was a fair answer at the time.
        d.sim.mediaPlayers->player("org.mpris.MediaPlayer2.test")->failure = "The player quit";
        d.sim.mediaPlayers->runAll();
        // Running the player's queue brings the refusal back, but the notice waits for the
        // scheduler, so nothing is shown until runDue.
        EXPECT_FALSE(d.sim.notice->current());
        d.sim.scheduler->runDue();
        EXPECT_EQ(d.sim.notice->current(), (sim::SimNoticePanel::Notice{"Couldn't send the media key", {}}));
        EXPECT_EQ(d.sim.beep->count(), 1);
        // The player's own error is logged first, then the message the user sees.
        EXPECT_EQ(log.lines(), (std::vector<std::string>{"Orvane: transport failed: The player quit",
                                                         "Orvane: action failed: Couldn't send the media key"}));
    }
}

TEST(SystemActionsBuiltInTests, ChordsGoOnlyToTheAppTheRingOpenedOver) {
    Desk d;
    d.sim.workspace->bringToFront(Desk::filesPID);
    d.actions.live(Ring::everyday());
    // The ring opened over the file manager, where the Action is available, and the editor came
    // forward before perform. The message therefore speaks of the app change, not of needing a
    // file manager window.
    d.sim.workspace->bringToFront(Desk::editorPID);
    EXPECT_EQ(d.actions.perform(RingAction::system("hiddenFiles")),
              ActionOutcome::failed("The app changed before the shortcut was sent"));
    EXPECT_TRUE(d.sim.syntheticInput->posted().empty());
}

TEST(SystemActionsBuiltInTests, HideOthersHidesOnlyOtherOrdinaryApps) {
    Desk d;
    // Already hidden before the Action, so it has to be still hidden afterwards.
    auto hidden = runningApp(20, "org.example.Hidden");
    hidden.isHidden = true;
    d.sim.workspace->addApp(hidden);
    auto agent = runningApp(21, "org.example.Agent");
    // An accessory app is not an ordinary one, and hideOthers must leave it visible.
    agent.policy = AppActivationPolicy::accessory;
    d.sim.workspace->addApp(agent);
    d.actions.live(Ring::everyday());

    EXPECT_EQ(d.actions.perform(RingAction::system("hideOthers")), ActionOutcome::done());
    for (const auto& app : d.sim.workspace->runningApps()) {
        SCOPED_TRACE(app.bundleID);
        // The browser and the file manager get hidden and pid 20 was hidden from the start. That
        // leaves the editor, which the ring opened over, and the accessory app 21 visible.
        const bool shouldHide = app.pid == Desk::browserPID || app.pid == Desk::filesPID || app.pid == 20;
        EXPECT_EQ(app.isHidden, shouldHide);
    }
}

TEST(SystemActionsBuiltInTests, DarkModeIsReadBackAfterTheToggle) {
    // desktop sets how the colour scheme service reacts to the toggle; after and log are what must
    // hold once the scheduler has run.
    struct Case {
        const char* name;
        std::function<void(sim::SimColorSchemeService&)> desktop;
        ColorScheme after;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"changes", {}, ColorScheme::dark, {}},
        {"ignores", [](auto& s) { s.setIgnoring(true); }, ColorScheme::light,
         {"Orvane: toggle reported success but nothing changed"}},
        {"refuses", [](auto& s) { s.setRefusing(true); }, ColorScheme::light,
         {"Orvane: toggle failed: the desktop's colour scheme can't be changed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Desk d;
        if (c.desktop) c.desktop(*d.sim.colorScheme);
        d.actions.live(Ring::everyday());
        ScopedLogCapture log;
        // The outcome is "sent" in all three cases, because whether the scheme really changed is
        // not known until it is read back.
        EXPECT_EQ(d.actions.perform(RingAction::system("darkMode")), ActionOutcome::sent());
        EXPECT_EQ(d.sim.beep->count(), 0);
        // Runs the delayed step that compares the scheme with what was asked for. A service that
        // reports success but stays light is caught here, not by its return value.
        d.sim.scheduler->runDue();
        EXPECT_EQ(d.sim.colorScheme->current(), c.after);
        EXPECT_EQ(log.lines(), c.log);
        // A logged problem goes with exactly one beep: the "changes" case logs nothing and expects
        // 0, the other two log one line and expect 1.
        EXPECT_EQ(d.sim.beep->count(), c.log.empty() ? 0 : 1);
        EXPECT_FALSE(d.sim.notice->current());
    }
}

TEST(SystemActionsBuiltInTests, TheTrashIsEmptiedOnlyAfterTheUserConfirms) {
    Desk d;
    d.sim.trash->setItems(3);
    d.actions.live(Ring::everyday());

    // "Sent" means just that the question is on its way; it appears when the scheduler runs, so
    // runDue must come before any answer.
    EXPECT_EQ(d.actions.perform(RingAction::system("emptyTrash")), ActionOutcome::sent());
    d.sim.scheduler->runDue();
    ASSERT_TRUE(d.sim.alerts->isAsking());
    EXPECT_EQ(d.sim.alerts->question(),
              (ConfirmationAlert::Question{"Empty the Trash?",
                                           "Everything in the Trash will be deleted. This can't be undone.",
                                           "Empty Trash", "Cancel"}));
    // Declining must leave the Trash alone, which the count of emptyings shows directly.
    d.sim.alerts->answer(false);
    EXPECT_EQ(d.sim.trash->timesEmptied(), 0);

    // A declined question doesn't block the next one: the Action asks again from the start.
    d.actions.perform(RingAction::system("emptyTrash"));
    d.sim.scheduler->runDue();
    d.sim.alerts->answer(true);
    EXPECT_EQ(d.sim.trash->items(), 0);

    d.sim.trash->failWith("2 items couldn't be deleted");
    d.actions.perform(RingAction::system("emptyTrash"));
    d.sim.scheduler->runDue();
    // Capturing starts right before the answer, since emptying happens in response to it, so the
    // one expected line comes from that step.
    ScopedLogCapture log;
    d.sim.alerts->answer(true);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Orvane: empty trash failed: 2 items couldn't be deleted"});
    // The count covers the whole test, so the declined and the successful rounds made no sound.
    // This failure is told by a beep and the log, without a notice.
    EXPECT_EQ(d.sim.beep->count(), 1);
    EXPECT_FALSE(d.sim.notice->current());
}

} // namespace
} // namespace orvane
