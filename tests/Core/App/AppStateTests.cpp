/*
 * Checks the application state from outside: apart from the counter labels, the tests build it on
 * the simulated platform through the bed, change settings or feed events to the coordinator, and
 * compare observable values, simulated services and the bed's log. Seams and trigger adapter write
 * to that one log, so a mark taken before an action and the entries after it show both what was
 * called and in which order. Tests that need a stored file, launch options or a hook in place
 * before start-up create the bed without a state and call make themselves.
 */
#include "Core/App/AppStateBed.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace orvane {
namespace {

using test::AppStateBed;

// Joins pieces of an expected log, so that the shared run of behaviour setters can be placed
// between the entries particular to one test.
std::vector<std::string> concat(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// One turn with a fixed position and speed. Its source is the corner thumb whatever session is
// open, so a status line written after it names the corner thumb even in a session that the mouse
// wheel started.
RotaryEvent update(int detents, double delta = 0.1, std::optional<Point> finger = Point{0.2, 0.3}) {
    RotaryEvent::Updated updated;
    updated.source = SpinTriggerSource::cornerThumbSpin;
    updated.step.detentsDelta = detents;
    updated.step.clockwiseAngleDeltaRadians = delta;
    updated.step.currentFingerAngleRadians = 1.0;
    updated.step.angularVelocityRadiansPerSec = std::numbers::pi;
    updated.activeCenter = {0.4, 0.6};
    updated.fingerPoint = finger;
    return updated;
}

TEST(AppState, StartsUpInOrderAndArmsTheTriggers) {
    // The state is held back so that the settings file and the hook below are in place before
    // construction reads the one and calls the other.
    AppStateBed bed({}, false);
    OrvaneSettings stored;
    stored.soundVolume = 0.3;
    stored.recentClips = true;
    stored.edgeSliders = {true, EdgeAssignment::off, EdgeAssignment::volume};
    bed.sim.fileSystem->put(bed.sim.platform.dataFolder / "settings.json",
                            json::Json{{"schemaVersion", 1}, {"content", stored.toJson()}}.dump());

    // By the time the triggers are armed, the store is loaded, the coordinator bound to the stored settings and
    // the Clean Mode hook in place.
    bool boundBeforeArming = false;
    bool hookedBeforeArming = false;
    // The order can only be seen from inside start-up, so the hook notes what is ready at the
    // moment the adapter is made; after make returns, everything would be in place whatever the
    // order was.
    bed.whenTriggersMade = [&](SpinInputCoordinator& coordinator) {
        // The volume is compared with a float literal, because the double 0.3 and the float 0.3f
        // are different numbers. Only the right side is expected, as the stored left edge is
        // assigned to off.
        boundBeforeArming = coordinator.audio().volume() == 0.3f &&
                            coordinator.edgeSliderSides() == std::set<EdgeSide>{EdgeSide::right};
        hookedBeforeArming = static_cast<bool>(bed.cleanMode->onChange);
    };
    AppState& state = bed.make();
    EXPECT_TRUE(boundBeforeArming);
    EXPECT_TRUE(hookedBeforeArming);
    EXPECT_TRUE(state.isAccessibilityTrusted().get());
    EXPECT_TRUE(state.isInputMonitoringGranted().get());

    // The adapter gets its mouse button and the whole run of behaviour setters before "start", so
    // it never starts with settings other than the stored ones.
    EXPECT_EQ(bed.log, concat({{"appearance auto", "clips on", "makeRingTriggers", "mouseButton"},
                               AppStateBed::behaviour(),
                               {"start"}}));
    EXPECT_TRUE(state.coordinator().isSystemTriggersEnabled());
    // Linux builds ship without a feed: the updater is never started.
    EXPECT_FALSE(state.updateManager().isConfigured().get());
    EXPECT_FALSE(state.updateManager().isRunning());
}

TEST(AppState, HeadlessLaunchArmsNothingUntilTheMasterSwitchChanges) {
    AppStateBed bed({}, false);
    AppState::Options options;
    // The "--perform" argument is what makes this launch headless; no option says so directly.
    options.arguments = {"orvane", "--perform", "x"};
    AppState& state = bed.make(options);
    EXPECT_TRUE(state.isHeadless());
    // Only the appearance is applied: no clips, no adapter and, as checked next, no Clean Mode
    // hook.
    EXPECT_EQ(bed.log, (std::vector<std::string>{"appearance auto"}));
    EXPECT_FALSE(bed.cleanMode->onChange);
    EXPECT_EQ(state.statusSubtitle(), "Ready · Hold Right Ctrl + Spin");

    // Writing the value already stored would be no change, so the switch goes off and on again. By
    // the end of the pair the adapter has been made for the first time, and made once.
    state.setMasterEnabled(false);
    state.setMasterEnabled(true);
    EXPECT_EQ(bed.triggersMade, 1);
    EXPECT_TRUE(state.coordinator().isSystemTriggersEnabled());
}

TEST(AppState, ThrowAwayStoreWithoutTriggersLeavesNothingBehind) {
    AppStateBed bed({}, false);
    {
        AppState::Options options;
        options.throwAwayStoreIn = "/tmp";
        options.armsTriggers = false;
        options.startsUpdater = false;
        AppState& state = bed.make(options);
        EXPECT_EQ(state.store().directory().parent_path(), "/tmp");
        const std::string folder = state.store().directory().filename().string();
        // The prefix "OrvaneTests-" is 12 characters long, so the rest of the folder name from
        // position 12 must be a well-formed UUID.
        EXPECT_TRUE(folder.starts_with("OrvaneTests-") && UuidSource::isWellFormed(folder.substr(12))) << folder;
        // The same pair of writes arms a headless launch; with armsTriggers off it must not make
        // an adapter at all.
        state.setMasterEnabled(false);
        state.setMasterEnabled(true);
        OrvaneSettings clips = state.settings();
        clips.recentClips = true;
        state.setSettings(clips);
        EXPECT_EQ(bed.triggersMade, 0);
        EXPECT_FALSE(bed.cleanMode->onChange);
        EXPECT_EQ(bed.log, (std::vector<std::string>{"appearance auto"}));
        // The flush puts a real file in the folder, so that its absence after the state is gone
        // proves a removal and not merely that nothing was ever written.
        state.store().flush();
        EXPECT_TRUE(bed.sim.fileSystem->contents(state.store().directory() / "settings.json"));
        // The state is destroyed while the bed lives on, which leaves the simulated file system
        // there to be searched for leftovers.
        bed.state.reset();
    }
    for (const auto& file : bed.sim.fileSystem->files()) EXPECT_FALSE(file.string().starts_with("/tmp")) << file;
}

TEST(AppState, MasterSwitchAndCleanModeMoveTheTriggersBetweenArmedPausedAndOff) {
    AppStateBed bed;
    AppState& state = *bed.state;
    ASSERT_EQ(bed.triggersMade, 1);

    // Off: every tool stops, Recent Clips goes off, the adapter stops.
    ASSERT_TRUE(bed.knobs.keepAwake()->commit(2));
    ASSERT_TRUE(bed.knobs.keepAwake()->isHolding());
    std::size_t mark = bed.log.size();
    state.setMasterEnabled(false);
    // The adapter is stopped before the behaviour setters run. Those come last because every
    // settings write ends with them, even one that turns the triggers off.
    EXPECT_EQ(bed.logSince(mark), concat({{"clips off", "clips off", "cancelUtilities", "stop"},
                                          AppStateBed::behaviour()}));
    EXPECT_FALSE(bed.knobs.keepAwake()->isHolding());
    EXPECT_FALSE(state.coordinator().isSystemTriggersEnabled());
    EXPECT_EQ(state.statusSubtitle(), "Paused · Sleeping at 0% CPU");

    // On again: the same adapter is armed again.
    mark = bed.log.size();
    state.setMasterEnabled(true);
    EXPECT_EQ(bed.triggersMade, 1);
    // The behaviour setters appear twice: once as part of arming, before "start", and once more at
    // the end of the settings write that turned the switch on.
    EXPECT_EQ(bed.logSince(mark), concat({{"clips off", "mouseButton"}, AppStateBed::behaviour(), {"start"},
                                          AppStateBed::behaviour()}));
    EXPECT_TRUE(state.coordinator().isSystemTriggersEnabled());

    // Clean Mode pauses the triggers and leaves Recent Clips alone; its end arms them again.
    mark = bed.log.size();
    ASSERT_TRUE(bed.cleanMode->start());
    // Clean Mode is no settings write, so neither the behaviour setters nor the clips appear, just
    // the adapter's stop.
    EXPECT_EQ(bed.logSince(mark), (std::vector<std::string>{"stop"}));
    EXPECT_FALSE(state.coordinator().isSystemTriggersEnabled());
    mark = bed.log.size();
    bed.cleanMode->stop();
    // This is the arming sequence alone. Unlike the master switch above, no second run of
    // behaviour setters follows, as no record was written.
    EXPECT_EQ(bed.logSince(mark), concat({{"clips off", "mouseButton"}, AppStateBed::behaviour(), {"start"}}));
    EXPECT_TRUE(state.coordinator().isSystemTriggersEnabled());
    EXPECT_EQ(bed.triggersMade, 1);
}

TEST(AppState, RecordsSpinsAndHandsThemOn) {
    AppStateBed bed;
    AppState& state = *bed.state;
    int dialNotices = 0;
    auto dial = state.dialAngleRadians().observe([&](double) { ++dialNotices; });

    state.coordinator().onRotaryEvent(RotaryEvent::SessionStarted{SpinTriggerSource::cornerThumbSpin});
    EXPECT_EQ(state.activeSource().get(), SpinTriggerSource::cornerThumbSpin);
    // Twelve updates of one detent each add up to the +12 in the status line, and the same 12 goes
    // into the lifetime total checked further down.
    for (int i = 0; i < 12; ++i) state.coordinator().onRotaryEvent(update(1));
    EXPECT_EQ(state.statusSubtitle(), "Corner Thumb + Spin · +12");
    EXPECT_EQ(state.activeSpinCenter().get(), (Point{0.4, 0.6}));
    EXPECT_EQ(state.currentFingerPoint().get(), (Point{0.2, 0.3}));
    EXPECT_EQ(state.currentFingerAngleRadians().get(), 1.0);
    // The update carries π radians per second, which is 180 degrees per second.
    EXPECT_DOUBLE_EQ(state.angularVelocityDegreesPerSec().get(), 180);
    EXPECT_EQ(state.lastDetentDirection().get(), 1);

    // A turn without a detent still moves the dial and tells its observers, even when it moves by nothing.
    dialNotices = 0;
    state.coordinator().onRotaryEvent(update(0, 0));
    EXPECT_EQ(dialNotices, 1);

    state.coordinator().onRotaryEvent(RotaryEvent::SessionEnded{SpinTriggerSource::cornerThumbSpin, true});
    // The end of a session clears the source, the finger and the speed, but not the count: the
    // idle line still quotes it as the last spin.
    EXPECT_FALSE(state.activeSource().get());
    EXPECT_FALSE(state.currentFingerPoint().get());
    EXPECT_FALSE(state.currentFingerAngleRadians().get());
    EXPECT_EQ(state.angularVelocityDegreesPerSec().get(), 0);
    EXPECT_EQ(state.statusSubtitle(), "Ready · Last spin +12");

    // A new session starts its count at 0 and keeps the lifetime total and the last direction.
    state.coordinator().onRotaryEvent(RotaryEvent::SessionStarted{SpinTriggerSource::modifierMouseWheel});
    EXPECT_EQ(state.sessionDetents().get(), 0);
    EXPECT_EQ(state.lifetimeSessionDetents().get(), 12);
    EXPECT_EQ(state.lastDetentDirection().get(), 1);
    state.coordinator().onRotaryEvent(update(-3));
    EXPECT_EQ(state.lastDetentDirection().get(), -1);
    // The lifetime total carries on over sessions, 12 − 3 = 9, while the session count started
    // again at 0 and now stands at -3.
    EXPECT_EQ(state.lifetimeSessionDetents().get(), 9);
    EXPECT_EQ(state.statusSubtitle(), "Corner Thumb + Spin · -3");

    // The adapter hears every event, after it was recorded.
    EXPECT_EQ(bed.triggers->received.size(), 17u);
    // The 17 events are two session starts, one end, twelve single detents, the turn without a
    // detent and this last -3.
    EXPECT_TRUE(bed.triggers->received.back() == update(-3));
}

// A window's own Ring borrows the spins: the live Ring stands aside and hears none of them until the loan ends; a
// loan taken over by a newer one ends only with that one.
TEST(AppState, LentSpinsGoToTheBorrowerWhileTheLiveRingStandsAside) {
    AppStateBed bed;
    AppState& state = *bed.state;
    const RotaryEvent started = RotaryEvent::SessionStarted{SpinTriggerSource::modifierMouseWheel};
    std::vector<RotaryEvent> borrowed;
    std::size_t mark = bed.log.size();
    // The returned connection is the loan itself: the borrower gets the events for as long as it
    // holds the loan, and disconnecting gives them back.
    Connection first = state.lendSpins([&](const RotaryEvent& event, bool) { borrowed.push_back(event); });
    EXPECT_EQ(bed.logSince(mark), (std::vector<std::string>{"standAside"}));
    state.coordinator().onRotaryEvent(started);
    EXPECT_EQ(borrowed.size(), 1u);
    EXPECT_TRUE(bed.triggers->received.empty());
    EXPECT_EQ(state.activeSource().get(), SpinTriggerSource::modifierMouseWheel) << "the telemetry still follows";

    int second = 0;
    Connection next = state.lendSpins([&](const RotaryEvent&, bool) { ++second; });
    // The replaced loan ends while the newer one is running. If its end simply gave the spins
    // back, the next event would reach the live Ring and miss the second borrower.
    first.disconnect();
    state.coordinator().onRotaryEvent(started);
    EXPECT_EQ(second, 1) << "the older loan's end leaves the newer one";
    EXPECT_TRUE(bed.triggers->received.empty());

    mark = bed.log.size();
    next.disconnect();
    // Only the end of the current loan brings the live Ring back, and the next event goes to the
    // adapter and no longer to the borrower.
    EXPECT_EQ(bed.logSince(mark), (std::vector<std::string>{"standBack"}));
    state.coordinator().onRotaryEvent(started);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(bed.triggers->received.size(), 1u);
}

TEST(AppState, SpinCounterLabels) {
    struct Case {
        std::int64_t session;
        std::int64_t total;
        const char* signedSession;
        const char* totalLabel;
    };
    // Zero takes a plus sign. The last row is the smallest 64-bit value, whose magnitude does not
    // fit into the same signed type, so a label built by negating the number would overflow there.
    const Case cases[] = {
        {0, 0, "+0", "Total +0"},
        {7, 12, "+7", "Total +12"},
        {-3, -40, "-3", "Total -40"},
        {std::numeric_limits<std::int64_t>::min(), 0, "-9223372036854775808", "Total +0"},
    };
    for (const Case& c : cases) {
        const SpinCounterLabels labels{c.session, c.total};
        EXPECT_EQ(labels.signedSession(), c.signedSession);
        EXPECT_EQ(labels.totalLabel(), c.totalLabel);
    }
}

// While idle the status line says what opens the Ring here: Right Ctrl held alone (a spin only where a touchpad is
// read), any other trigger with a turn of the wheel, or that the wheel it needs is off.
TEST(AppState, StatusLineSaysWhatOpensTheRingWhileIdle) {
    struct Case {
        TriggerModifier trigger;
        bool wheel;
        bool spin;
        bool touchpad;
        const char* line;
    };
    // With the fn trigger the wheel plays no part, and "+ Spin" needs both the spin setting and
    // the touchpad. The other triggers depend on the wheel alone, so the touchpad changes nothing
    // for them.
    const Case cases[] = {
        {TriggerModifier::fn, true, true, true, "Ready · Hold Right Ctrl + Spin"},
        {TriggerModifier::fn, true, true, false, "Ready · Hold Right Ctrl"},
        {TriggerModifier::fn, false, false, true, "Ready · Hold Right Ctrl"},
        {TriggerModifier::rightOption, true, true, true, "Ready · Right Alt + Wheel"},
        {TriggerModifier::rightOption, true, true, false, "Ready · Right Alt + Wheel"},
        {TriggerModifier::controlOption, false, true, true, "Ready · Ctrl+Alt + Wheel off"},
    };
    AppStateBed bed;
    AppState& state = *bed.state;
    // All rows share one state, which works because each row sets all four inputs anew and
    // inherits nothing from the row before.
    for (const Case& c : cases) {
        // Whether a touchpad is read follows from the input monitoring grant; the state notices
        // the changed grant through the refresh on the next line.
        bed.sim.eventTaps->setInputMonitoringGranted(c.touchpad);
        state.refreshPermissions(false);
        OrvaneSettings settings = state.settings();
        settings.triggerModifier = c.trigger;
        settings.modifierScrollEnabled = c.wheel;
        settings.modifierSpinEnabled = c.spin;
        state.setSettings(settings);
        EXPECT_EQ(state.statusSubtitle(), c.line);
    }
}

TEST(AppState, SummarisesEdgeSliderStrokes) {
    struct Case {
        const char* name;
        EdgeSliderSettings edges;
        EdgeSliderRecognizer::Event event;
        std::optional<std::string> summary;
    };
    // Two steps take the dimmer from 0% to 10%, so one step is worth 5 points. The tab row has no
    // app in front and shows that message in place of a value. The off row expects a trailing
    // space, since no value follows the name.
    const Case cases[] = {
        {"dimmer", {true, EdgeAssignment::dimmer, EdgeAssignment::volume}, EdgeSliderRecognizer::Began{EdgeSide::left},
         "Left edge · Room Dimmer 0%"},
        {"moved", {true, EdgeAssignment::dimmer, EdgeAssignment::volume},
         EdgeSliderRecognizer::Moved{EdgeSide::left, 2}, "Left edge · Room Dimmer 10%"},
        {"unreadable", {true, EdgeAssignment::brightness, EdgeAssignment::tabs},
         EdgeSliderRecognizer::Began{EdgeSide::right}, "Right edge · Tab Flip No app to send to"},
        {"off", {false, EdgeAssignment::dimmer, EdgeAssignment::volume}, EdgeSliderRecognizer::Began{EdgeSide::left},
         "Left edge · Off "},
        {"ended", {true, EdgeAssignment::dimmer, EdgeAssignment::volume}, EdgeSliderRecognizer::Ended{EdgeSide::left},
         std::nullopt},
        {"idle", {true, EdgeAssignment::dimmer, EdgeAssignment::volume}, EdgeSliderRecognizer::Idle{}, std::nullopt},
    };
    // Each row gets its own bed: a dimmer level or summary left by an earlier row would otherwise
    // show up here, and the last two rows expect no summary at all.
    for (const Case& c : cases) {
        AppStateBed bed;
        AppState& state = *bed.state;
        state.setEdgeSliders(c.edges);
        // A move belongs to a stroke that has begun, so the left edge, the side used by the one
        // row with a move, gets its beginning first.
        if (std::holds_alternative<EdgeSliderRecognizer::Moved>(c.event)) {
            state.coordinator().onEdgeEvent(EdgeSliderRecognizer::Began{EdgeSide::left});
        }
        state.coordinator().onEdgeEvent(c.event);
        EXPECT_EQ(state.lastEdgeSlideSummary().get(), c.summary) << c.name;
    }
}

TEST(AppState, ATabFlipEdgeStrokeFlipsTheFrontAppsTabsAndShowsTheHUD) {
    AppStateBed bed({}, false);
    // The factory has to be set before make, because the seams copy it when the state is built;
    // set later, it would not reach the HUD.
    bed.edgeHUDPanel = [&bed](const Rect& frame, EdgeHUDModel&) {
        return bed.sim.panels->makePanel(frame, OverlayPanels::Level::shade);
    };
    AppState& state = bed.make();
    RunningApp browser;
    browser.pid = 42;
    browser.bundleID = "org.example.browser";
    bed.sim.workspace->addApp(browser);
    // Tab Flip sends its keys to the app in front. Without one the stroke would only report that
    // there is no app to send to.
    bed.sim.workspace->bringToFront(42);
    state.setEdgeSliders({true, EdgeAssignment::brightness, EdgeAssignment::tabs});

    state.coordinator().onEdgeEvent(EdgeSliderRecognizer::Began{EdgeSide::right});
    // The moves of +2 and -1 are posted one chord per step, two forward and one back, while the
    // summary shows their sum, +1.
    state.coordinator().onEdgeEvent(EdgeSliderRecognizer::Moved{EdgeSide::right, 2});
    state.coordinator().onEdgeEvent(EdgeSliderRecognizer::Moved{EdgeSide::right, -1});

    using Posted = sim::SimSyntheticInputPoster::Posted;
    // Both directions use the same key with control held; shift is what turns the flip backwards.
    const Posted next{Posted::Kind::keyChord, 48, event_flags::control};
    const Posted previous{Posted::Kind::keyChord, 48, event_flags::control | event_flags::shift};
    EXPECT_EQ(bed.sim.syntheticInput->posted(), (std::vector<Posted>{next, next, previous}));
    EXPECT_EQ(state.lastEdgeSlideSummary().get(), "Right edge · Tab Flip +1");
    const EdgeSliderController& edge = *state.edgeController();
    ASSERT_NE(edge.hud().panel(), nullptr);
    EXPECT_TRUE(edge.hud().panel()->isVisible());
    // The HUD has a title of its own, different from the "Tab Flip" used in the summary.
    EXPECT_EQ(edge.model().title.get(), "Tab Rolodex");
}

TEST(AppState, SanitizesEveryWrite) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double volume;
        double storedVolume;
        double dwell;
        double storedDwell;
        double size;
        double storedSize;
    };
    // Volume is held to 0–1 and size to 0.8–2. Dwell goes to the nearest of 0.12, 0.18 and 0.3, a
    // value midway going to the lower one: 0.24 becomes 0.18, but 0.25 becomes 0.3. A value that
    // is not a number falls back to 0.72 for volume, 0.12 for dwell and 1 for size, and an
    // infinite size gives 1 as well rather than the upper limit.
    const Case cases[] = {
        {1.5, 1, 0.15, 0.12, 3, 2},          {nan, 0.72, 0.24, 0.18, 0.5, 0.8}, {-1, 0, 0.25, 0.3, inf, 1},
        {0.4, 0.4, 5, 0.3, 1.3, 1.3},        {0.4, 0.4, 0, 0.12, nan, 1},       {0.4, 0.4, nan, 0.12, 0.8, 0.8},
    };
    AppStateBed bed;
    AppState& state = *bed.state;
    for (const Case& c : cases) {
        OrvaneSettings record = state.settings();
        record.soundVolume = c.volume;
        record.knobDwell = c.dwell;
        record.appearance.size = c.size;
        state.setSettings(record);
        EXPECT_EQ(state.settings().soundVolume, c.storedVolume) << c.volume;
        EXPECT_EQ(state.settings().knobDwell, c.storedDwell) << c.dwell;
        EXPECT_EQ(state.settings().appearance.size, c.storedSize) << c.size;
    }

    using M = KeyChord::Modifiers;
    struct HotkeyCase {
        KeyChord chord;
        bool kept;
    };
    // Key and modifiers are judged separately. Key 40 is kept with command and shift but refused
    // with shift alone or with nothing, while control is enough for key 53 and does not help key
    // 56.
    const HotkeyCase hotkeys[] = {
        {{40, M::command | M::shift}, true}, {{128, M::command}, false},         {{56, M::control}, false},
        {{54, M::option}, false},            {{63, M::command}, false},          {{53, M::control}, true},
        {{40, M{16 | 1}}, false},            {{40, M::shift}, false},            {{40, M{}}, false},
    };
    // The second row follows a chord that was kept, so its empty result shows that a refused chord
    // clears the hotkey and does not leave the earlier one standing.
    for (const HotkeyCase& c : hotkeys) {
        OrvaneSettings record = state.settings();
        record.hotkey = c.chord;
        state.setSettings(record);
        EXPECT_EQ(state.settings().hotkey.has_value(), c.kept) << c.chord.keyCode << "/" << c.chord.modifiers.rawValue;
    }
}

// The preferences file is saved beside the data files: when it cannot be, the user hears it with their notes, and
// the note goes once it saves again.
TEST(AppState, AFailedPreferencesSaveIsToldWithTheDataFiles) {
    AppStateBed bed;
    AppState& state = *bed.state;
    bed.sim.preferences->failSaves("Read-only file system");
    // Two changes are made before the scheduler runs, and still the user gets a single note.
    bed.sim.preferences->set("orvane.micLevelBeforeMute", 0.5);
    bed.sim.preferences->set("orvane.micLevelBeforeMute", 0.6);
    bed.sim.scheduler->runDue();
    const std::string note = "Couldn't save preferences.json (Read-only file system). Your changes are kept until "
                             "Orvane quits.";
    EXPECT_EQ(state.store().recovery(), std::vector<std::string>{note});
    EXPECT_EQ(state.store().unsaved(), (StoredFileWriter::Unsaved{{"preferences.json", "Read-only file system"}}));

    bed.sim.preferences->failSaves(std::nullopt);
    // Removing the key is the next change once saving works again; the note is expected to be gone
    // only after the due work has run.
    bed.sim.preferences->remove("orvane.micLevelBeforeMute");
    bed.sim.scheduler->runDue();
    EXPECT_TRUE(state.store().recovery().empty());
    EXPECT_TRUE(state.store().unsaved().empty());
}

TEST(AppState, WritingTheStoredRecordOnlyReappliesTheRingBehaviour) {
    AppStateBed bed;
    AppState& state = *bed.state;
    // Time moves on first so that no write from start-up is still waiting; otherwise the check
    // after the identical record could not tell whose write it saw.
    bed.sim.scheduler->advance(1);
    ASSERT_FALSE(state.store().isWriteWaiting());
    const std::size_t taps = bed.sim.haptics->taps().size();
    const std::size_t mark = bed.log.size();
    // An identical record causes no file write and no haptic bump. Only the behaviour setters run,
    // as they do after every settings write.
    state.setSettings(state.settings());
    EXPECT_FALSE(state.store().isWriteWaiting());
    EXPECT_EQ(bed.logSince(mark), AppStateBed::behaviour());
    EXPECT_EQ(bed.sim.haptics->taps().size(), taps);
}

// Adds up the sounds started on all voices, so a tick counts whichever voice played it. The number
// only grows, which is why tests compare it with an earlier reading.
int ticks(const CrownAudioEngine& audio) {
    int count = 0;
    for (const auto& voice : audio.voices()) count += voice.soundsStarted;
    return count;
}

TEST(AppState, PushesOnlyWhatChangedInOrder) {
    AppStateBed bed;
    AppState& state = *bed.state;
    bed.sim.clock->set(10);

    // One audition tick for a new sound, none for the same one again.
    state.setCrownSound(CrownSoundProfile::studioEncoder);
    EXPECT_EQ(state.coordinator().audio().profile(), CrownSoundProfile::studioEncoder);
    EXPECT_EQ(ticks(state.coordinator().audio()), 1);
    // The clock moves on before the second call, so a missing tick comes from the unchanged sound
    // and not from two calls falling on the same instant.
    bed.sim.clock->advance(1);
    state.setCrownSound(CrownSoundProfile::studioEncoder);
    EXPECT_EQ(ticks(state.coordinator().audio()), 1);

    // A bump for a new haptic strength, unless the new one is off.
    const std::size_t taps = bed.sim.haptics->taps().size();
    state.setHapticStrength(HapticStrength::off);
    EXPECT_EQ(bed.sim.haptics->taps().size(), taps);
    state.setHapticStrength(HapticStrength::light);
    EXPECT_EQ(bed.sim.haptics->taps().size(), taps + 1);

    // Coordinator fields.
    state.setSensitivity(DetentSensitivity::coarse);
    state.setCornerZone(CornerThumbZone::eitherRight);
    state.setModifierScrollEnabled(false);
    state.setSoundVolume(0.25);
    EXPECT_EQ(state.coordinator().sensitivity(), DetentSensitivity::coarse);
    EXPECT_EQ(state.coordinator().cornerZone(), CornerThumbZone::eitherRight);
    EXPECT_FALSE(state.coordinator().modifierScrollEnabled());
    EXPECT_EQ(state.coordinator().audio().volume(), 0.25f);

    // Several fields at once, in the fixed order: clips, master switch, mouse button, Edge Sliders, appearance,
    // then the Ring behaviour. Clips see the new record, where the triggers are already disallowed.
    OrvaneSettings record = state.settings();
    record.recentClips = true;
    record.masterEnabled = false;
    record.ringMouseButton = RingMouseButton::back;
    record.edgeSliders = {true, EdgeAssignment::dimmer, EdgeAssignment::off};
    record.appearance.scheme = AppearanceScheme::dark;
    const std::size_t mark = bed.log.size();
    state.setSettings(record);
    // Of the three "clips off", one belongs to the changed clips setting, which asks for clips
    // while the master switch is already off in the new record. The other two come with the switch
    // itself, as when it is turned off alone.
    EXPECT_EQ(bed.logSince(mark), concat({{"clips off", "clips off", "clips off", "cancelUtilities", "stop",
                                           "mouseButton", "appearance dark"},
                                          AppStateBed::behaviour()}));
    EXPECT_EQ(state.coordinator().edgeSliderSides(), std::set<EdgeSide>{EdgeSide::left});
    EXPECT_EQ(state.edgeController()->settings, record.edgeSliders);

    // A backup restore pushes what differs from the record before it.
    OrvaneSettings before = state.settings();
    // The argument is the record from before the restore, and only its scheme differs. What gets
    // pushed is the current value, so the log shows dark and not light.
    before.appearance.scheme = AppearanceScheme::light;
    const std::size_t restored = bed.log.size();
    state.settingsReloaded(before);
    EXPECT_EQ(bed.logSince(restored), concat({{"appearance dark"}, AppStateBed::behaviour()}));
}

TEST(AppState, AuditionAndReset) {
    AppStateBed bed;
    AppState& state = *bed.state;
    bed.sim.clock->set(5);
    state.setSensitivity(DetentSensitivity::coarse);
    const std::size_t taps = bed.sim.haptics->taps().size();
    const int before = ticks(state.coordinator().audio());
    state.auditionCrownTick();
    // One coarse detent is a fifteenth of a full turn: 2π / 15 ≈ 0.4189 radians, or 24 degrees.
    EXPECT_NEAR(state.dialAngleRadians().get(), 0.4189, 1e-4);
    EXPECT_EQ(state.sessionDetents().get(), 1);
    EXPECT_EQ(state.lifetimeSessionDetents().get(), 1);
    EXPECT_EQ(state.lastDetentDirection().get(), 1);
    EXPECT_EQ(bed.sim.haptics->taps().size(), taps + 1);
    EXPECT_EQ(ticks(state.coordinator().audio()), before + 1);

    state.resetCounter();
    EXPECT_EQ(state.dialAngleRadians().get(), 0);
    EXPECT_EQ(state.sessionDetents().get(), 0);
    EXPECT_EQ(state.lifetimeSessionDetents().get(), 0);
    // The reset clears the dial and both counts but keeps the last direction, just as a new
    // session does.
    EXPECT_EQ(state.lastDetentDirection().get(), 1);
}

TEST(AppState, PermissionsAndTheGlobeKey) {
    AppStateBed bed;
    AppState& state = *bed.state;
    // Clean Mode is running beforehand so that the loss of trust below has something to end.
    ASSERT_TRUE(bed.cleanMode->start());
    bed.sim.eventTaps->setAccessibilityTrusted(false);
    const std::size_t mark = bed.log.size();
    state.refreshPermissions(true);
    EXPECT_EQ(bed.sim.eventTaps->accessibilityPromptCount(), 1);
    EXPECT_FALSE(state.isAccessibilityTrusted().get());
    // Losing trust ends Clean Mode, which arms the triggers again.
    EXPECT_FALSE(bed.cleanMode->isOn());
    // The adapter hears of the permission change first; the calls that arm it again come after.
    EXPECT_EQ(bed.logSince(mark).front(), "refreshPermission");
    EXPECT_TRUE(state.coordinator().isSystemTriggersEnabled());

    state.requestInputMonitoring();
    EXPECT_EQ(bed.sim.eventTaps->inputMonitoringRequestCount(), 1);

    // The globe-key warning waits for a view to read the system's setting.
    bed.sim.appPreferences->set("com.apple.HIToolbox", "AppleFnUsageType", 2);
    EXPECT_FALSE(state.globeKeyConflict());
    state.refreshGlobeKeyUsage();
    EXPECT_EQ(state.globeKeyConflict(), "Your computer also opens Emoji & Symbols when you press 🌐");
    state.setGlobeKeyNoticeDismissed(true);
    EXPECT_FALSE(state.globeKeyConflict());

    EXPECT_FALSE(state.hotkeyUnavailable());
    // The failure is read from the adapter when asked for, so flipping its flag shows at once
    // without any event or settings write.
    bed.triggers->hotkeyFails = true;
    EXPECT_TRUE(state.hotkeyUnavailable());
}

TEST(AppState, RecordsTheLastRingOutcome) {
    AppStateBed bed;
    AppState& state = *bed.state;
    int notices = 0;
    auto watch = state.lastRingOutput().observe([&](const auto&) { ++notices; });
    const RingOutput cancelled = RingOutput::cancelled(3);
    // The same outcome is reported twice but observers hear it once, because an equal value is no
    // change. The dial angle differs: it tells its observers even when it has not moved.
    bed.triggers->onOutput(cancelled);
    bed.triggers->onOutput(cancelled);
    EXPECT_EQ(state.lastRingOutput().get(), cancelled);
    EXPECT_EQ(notices, 1);
}

TEST(AppState, ShutDownStopsEveryToolAndRestoresEveryTarget) {
    AppStateBed bed;
    AppState& state = *bed.state;
    // Every tool is put to work first, since a check that it is idle afterwards would prove
    // nothing if it had never run.
    ASSERT_TRUE(bed.knobs.keepAwake()->commit(6));
    bed.knobs.dimmer()->set(40);
    bed.knobs.shade()->set(0.5, bed.sim.screens->screens().front().displayID);
    bed.knobs.timer()->start(10);
    ASSERT_TRUE(bed.cleanMode->start());
    // The new volume leaves a write waiting, which shutting down must carry out at once, as no
    // later scheduler run is to be relied on.
    state.setSoundVolume(0.5);
    ASSERT_TRUE(state.store().isWriteWaiting());

    const std::size_t mark = bed.log.size();
    state.shutDown();
    // Ending Clean Mode normally arms the triggers again. Here its hook is gone and the log ends
    // with "stop", so nothing starts once the shutdown is under way.
    EXPECT_EQ(bed.logSince(mark), (std::vector<std::string>{"clips off", "cancelUtilities", "stop"}));
    EXPECT_FALSE(bed.cleanMode->onChange);
    EXPECT_FALSE(bed.cleanMode->isOn());
    EXPECT_FALSE(bed.knobs.keepAwake()->isHolding());
    EXPECT_EQ(bed.knobs.dimmer()->level(), 0);
    EXPECT_TRUE(bed.knobs.shade()->alphas().empty());
    EXPECT_TRUE(std::holds_alternative<WindUpTimer::Idle>(bed.knobs.timer()->state().get()));
    EXPECT_FALSE(state.store().isWriteWaiting());
    EXPECT_TRUE(bed.sim.fileSystem->contents(bed.sim.platform.dataFolder / "settings.json"));
    EXPECT_FALSE(bed.sim.inputCapture->isCapturing());
    // Neither the input capture of Clean Mode nor any event tap may outlive the shutdown.
    EXPECT_EQ(bed.sim.eventTaps->tapCount(), 0u);
}

} // namespace
} // namespace orvane
