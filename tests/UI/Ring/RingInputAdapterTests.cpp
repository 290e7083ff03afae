#include "Base/Support/Log.hpp"
#include "Core/Input/HotkeyMonitor.hpp"
#include "Core/Ring/AppRings.hpp"
#include "Core/Ring/RingKeyPolicy.hpp"
#include "Platform/Sim/SimPlatform.hpp"
#include "UI/Ring/RingInputAdapter.hpp"
#include "UI/Ring/RingOverlayFakes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace orvane {
namespace {

using testing::FakeCursor;
using testing::FakePanels;
using State = RingSession::State;
namespace flags = event_flags;

constexpr std::int64_t kFn = 63;
constexpr std::uint16_t kA = 0, kK = 40, kEscape = 53, kReturn = 36, kTab = 48, kDown = 125, kUp = 126, kDigit1 = 18;
constexpr int kLeft = 0, kRight = 1, kMiddle = 2;

struct Adapter : ::testing::Test {
    Adapter() {
        sim.screens->setScreens({{1, "", {{0, 0}, 1440, 900}, {{0, 0}, 1440, 900}, {}}});
        sim.inputCapture->movePointer(Point{500, 400});
        coordinator = std::make_unique<SpinInputCoordinator>(sim.platform);
        coordinator->start();
        build({});
    }

    // A started adapter over `services`, with the fixture's cursor and panels, in place of the one before.
    void build(RingInputAdapter::Services services) {
        adapter.reset();
        services.cursor = cursor;
        services.panels = panels.factory();
        adapter = std::make_unique<RingInputAdapter>(sim.platform, *coordinator, std::move(services));
        adapter->onOutput = [this](const RingOutput& output) { outputs.push_back(output); };
        adapter->start();
    }

    RingPresentation& model() { return adapter->overlay().model(); }
    bool open() const { return adapter->isOpen(); }
    void advance(double seconds) { sim.scheduler->advance(seconds); }
    void fn(bool down) { sim.eventTaps->post(sim::flagsChanged(kFn, down ? flags::secondaryFn : 0)); }
    // Holds Fn until the Ring is open and takes its keys.
    void holdFn() {
        fn(true);
        advance(RingKeyPolicy::shortcutWindow);
    }
    void type() { sim.eventTaps->post(sim::keyDown(kA)); }
    // Answers whether the key reached the app. The taps see every key typed, the capture only what it takes.
    bool key(std::uint16_t code, std::uint64_t keyFlags = 0, bool down = true) {
        if (down) sim.eventTaps->post(sim::keyDown(code, keyFlags));
        return sim.inputCapture->pressKey({code, keyFlags, down});
    }
    bool tap(std::uint16_t code, std::uint64_t keyFlags = 0) {
        const bool reached = key(code, keyFlags, true);
        key(code, keyFlags, false);
        return reached;
    }
    bool click(int button, bool down) { return sim.inputCapture->pressButton(button, down); }
    void engine(const RotaryEvent& event) { adapter->receive(event); }

    sim::SimPlatform sim;
    std::unique_ptr<SpinInputCoordinator> coordinator;
    std::shared_ptr<FakeCursor> cursor = std::make_shared<FakeCursor>();
    FakePanels panels;
    std::vector<RingOutput> outputs;
    std::unique_ptr<RingInputAdapter> adapter;
};

TEST_F(Adapter, TheFnKeyOpensAfterItsHoldAtThePointWhereItWentDown) {
    fn(true);
    advance(0.1);
    fn(false);
    advance(1);
    EXPECT_FALSE(open()) << "a tap of Fn opens nothing";

    fn(true);
    sim.inputCapture->movePointer(Point{530, 380});
    advance(RingKeyPolicy::fnHoldDelay);
    ASSERT_TRUE(open());
    EXPECT_EQ(model().anchor(), (Point{500, 400}));
    EXPECT_EQ(model().pointerPosition().get(), (Point{530, 380})) << "the Ring's pointer starts where the pointer is";
    EXPECT_TRUE(sim.inputCapture->isCapturing());
    EXPECT_TRUE(cursor->hidden);
    EXPECT_TRUE(coordinator->isRingSessionActive());

    // Moving on steers the Ring's pointer by the distance moved.
    sim.inputCapture->movePointer(Point{560, 360});
    sim.eventTaps->post(sim::pointerMoved());
    EXPECT_EQ(model().pointerPosition().get(), (Point{560, 360}));

    fn(false);
    EXPECT_FALSE(open()) << "letting go of Fn releases";
    EXPECT_FALSE(sim.inputCapture->isCapturing());
    EXPECT_FALSE(cursor->hidden);
    EXPECT_FALSE(coordinator->isRingSessionActive());
}

// Fn (Right Ctrl on this desktop's keyboards) opens the Ring held alone only when it is the chosen trigger; with any
// other trigger it is only a Ctrl key, and every key typed with it is the app's.
TEST_F(Adapter, FnOpensTheRingHeldAloneOnlyAsTheChosenTrigger) {
    for (const TriggerModifier trigger : allCases<TriggerModifier>()) {
        SCOPED_TRACE(rawValue(trigger));
        outputs.clear();
        coordinator->setTriggerModifier(trigger);
        holdFn();
        advance(1);
        EXPECT_EQ(open(), trigger == TriggerModifier::fn);
        if (trigger != TriggerModifier::fn) {
            EXPECT_TRUE(tap(kDigit1, flags::secondaryFn));
            EXPECT_TRUE(tap(kTab, flags::secondaryFn));
            EXPECT_TRUE(outputs.empty());
        }
        fn(false);
        advance(1);
    }
}

// A shortcut typed with Fn held at a person's pace is the app's, also once the Ring shows: the key reaches the app,
// runs nothing and leaves no Ring open. A key that comes once the Ring has been up a moment is the Ring's.
TEST_F(Adapter, AShortcutTypedWithFnHeldReachesTheAppAndLeavesNoRing) {
    constexpr std::uint16_t kDigit5 = 23, kSpace = 49;
    const std::pair<const char*, std::uint16_t> keys[] = {{"digit 5", kDigit5}, {"Tab", kTab},     {"Down", kDown},
                                                          {"Return", kReturn},  {"Space", kSpace}, {"Escape", kEscape}};
    const double window = RingKeyPolicy::shortcutWindow;
    const std::pair<double, bool> delays[] = {{0.05, true}, {0.2, true}, {window - 0.01, true}, {window + 0.01, false},
                                              {0.6, false}}; // seconds after Fn went down, whether the app gets it
    for (const auto& [name, code] : keys) {
        for (const auto& [delay, reachesApp] : delays) {
            SCOPED_TRACE(std::string(name) + " after " + std::to_string(delay) + " s");
            outputs.clear();
            fn(true);
            advance(delay);
            EXPECT_EQ(open(), delay >= RingKeyPolicy::fnHoldDelay);
            EXPECT_EQ(tap(code, flags::secondaryFn), reachesApp);
            if (reachesApp) {
                advance(1);
                EXPECT_FALSE(open()) << "Fn still held";
                EXPECT_TRUE(std::all_of(outputs.begin(), outputs.end(), [](const RingOutput& output) {
                    return std::holds_alternative<RingOutput::Cancelled>(output.value());
                })) << "the Ring ran something";
            }
            fn(false);
            advance(1);
        }
    }

    // A Ring Fn and the wheel opened keeps the same window.
    fn(true);
    advance(0.05);
    engine(RotaryEvent::SessionStarted{SpinTriggerSource::modifierMouseWheel});
    ASSERT_TRUE(open());
    advance(0.1);
    EXPECT_TRUE(tap(kTab, flags::secondaryFn));
    EXPECT_FALSE(open());
    engine(RotaryEvent::SessionEnded{SpinTriggerSource::modifierMouseWheel, false});
    fn(false);
    advance(1);

    // Another program holding the keyboard when the window ends: the Ring cannot take its keys, so it closes.
    fn(true);
    advance(0.2);
    ASSERT_TRUE(open());
    sim.inputCapture->holdElsewhere(true, false);
    advance(window);
    EXPECT_FALSE(open());
    fn(false);
}

TEST_F(Adapter, TypingKeepsFnFromOpeningButNotTheHotKey) {
    type();
    advance(0.2);
    holdFn();
    EXPECT_FALSE(open()) << "Fn within 0.35 s of typing";
    fn(false);

    const KeyChord chord{kK, KeyChord::Modifiers{KeyChord::Modifiers::control.rawValue | KeyChord::Modifiers::option.rawValue}};
    adapter->setHotkey(chord);
    ASSERT_FALSE(adapter->hotkeyFailed());
    type();
    ASSERT_TRUE(sim.hotkeys->press(kK, HotkeyMonitor::hotkeyModifiers(chord.modifiers)));
    ASSERT_TRUE(open());
    EXPECT_TRUE(model().firesOnClick().get()) << "a hot-key Ring is latched in click-to-fire mode";
    // The hot key goes to its own grab, never to the app: typed again, it is no key that cancels the Ring, and its
    // grab releases it.
    sim.eventTaps->post(sim::keyDown(kK, flags::control | flags::option));
    EXPECT_TRUE(open());
    sim.hotkeys->press(kK, HotkeyMonitor::hotkeyModifiers(chord.modifiers));
    EXPECT_FALSE(open()) << "the hot key inside the Ring releases it";

    // Changing the hot key while its Ring is open cancels that Ring.
    sim.hotkeys->press(kK, HotkeyMonitor::hotkeyModifiers(chord.modifiers));
    ASSERT_TRUE(open());
    outputs.clear();
    adapter->setHotkey(std::nullopt);
    EXPECT_FALSE(open());
    ASSERT_EQ(outputs.size(), 1U);
    EXPECT_TRUE(std::holds_alternative<RingOutput::Cancelled>(outputs.back().value()));
}

// The Fn key's hold and the typing cool-down are timed by when the input was made, however late a busy program gets
// it: a tap never opens the Ring, a hold does, and a key typed long enough before the hold does not keep it shut. Each
// input is made at its time and handed to the program at its own, or is still on its way when the hold's time comes.
TEST_F(Adapter, TheFnKeysHoldIsTimedByWhenTheInputWasMade) {
    struct Input {
        std::uint16_t key; // Fn or A
        bool down;
        double madeAt;
        std::optional<double> handedOverAt; // none: still on its way when the hold's time comes
    };
    struct Case {
        const char* name;
        std::vector<Input> inputs; // in the order the program gets them
        bool opens;
    };
    const std::uint16_t fnKey = kFn;
    const Case cases[] = {
        {"a tap whose release is on its way", {{fnKey, true, 0, 0}, {fnKey, false, 0.05, std::nullopt}}, false},
        {"a tap handed over late", {{fnKey, true, 0, 1}, {fnKey, false, 0.05, 1}}, false},
        {"a hold handed over late", {{fnKey, true, 0, 0.5}}, true},
        {"a hold 0.5 s after a key, both handed over late", {{kA, true, 0, 0.6}, {fnKey, true, 0.5, 0.6}}, true},
        {"a hold 0.2 s after a key, both handed over late", {{kA, true, 0, 0.6}, {fnKey, true, 0.2, 0.6}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double start = sim.clock->now();
        for (const Input& input : c.inputs) {
            const InputEvent event = input.key == kA ? sim::keyDown(kA)
                                                     : sim::flagsChanged(kFn, input.down ? flags::secondaryFn : 0);
            advance(start + input.handedOverAt.value_or(input.madeAt) - sim.clock->now());
            if (input.handedOverAt) {
                sim.eventTaps->post(event, start + input.madeAt);
            } else {
                sim.eventTaps->postOnItsWay(event);
            }
        }
        advance(1);
        EXPECT_EQ(open(), c.opens);
        fn(false);
        advance(1);
        ASSERT_FALSE(open());
    }
}

// The Actions' live pass looks from the app the opening found in front: one opening asks the desktop once.
TEST_F(Adapter, AnOpeningAsksForTheAppInFrontOnce) {
    struct Actions final : ActionPerforming {
        Ring live(const Ring& ring) override {
            seen.push_back(std::nullopt);
            return ring;
        }
        Ring liveOver(const Ring& ring, const std::optional<RunningApp>& front) override {
            seen.push_back(front ? front->pid : 0);
            return ring;
        }
        ActionOutcome perform(const RingAction&) override { return ActionOutcome::done(); }
        std::vector<std::optional<std::int32_t>> seen; // a pid, 0 for none, nullopt when live() asked itself
    };
    auto actions = std::make_shared<Actions>();
    RingInputAdapter::Services services;
    services.actions = actions;
    build(std::move(services));
    const KeyChord chord{kK, KeyChord::Modifiers{KeyChord::Modifiers::control.rawValue}};
    adapter->setHotkey(chord);
    for (const std::int32_t pid : {0, 42}) {
        if (pid) {
            RunningApp app;
            app.pid = pid;
            app.bundleID = "org.example.Front";
            sim.workspace->addApp(app);
        }
        sim.workspace->bringToFront(pid);
        const int before = sim.workspace->frontQueries();
        ASSERT_TRUE(sim.hotkeys->press(kK, HotkeyMonitor::hotkeyModifiers(chord.modifiers)));
        ASSERT_TRUE(open());
        EXPECT_EQ(sim.workspace->frontQueries() - before, 1);
        ASSERT_FALSE(actions->seen.empty());
        EXPECT_EQ(actions->seen.back(), pid);
        adapter->setHotkey(std::nullopt);
        adapter->setHotkey(chord);
        ASSERT_FALSE(open());
    }
}

TEST_F(Adapter, EngineSessionsOpenAndReleaseByTheirOwnRules) {
    using Started = RotaryEvent::SessionStarted;
    using Ended = RotaryEvent::SessionEnded;
    coordinator->setTriggerModifier(TriggerModifier::rightCommand);

    // A right-Command spin: letting go of Fn does not release it; the session's end does. Its clicks are not taken.
    engine(Started{SpinTriggerSource::modifierTrackpadSpin});
    ASSERT_TRUE(open());
    EXPECT_TRUE(click(kLeft, true)) << "an engine Ring leaves the mouse to the apps";
    click(kLeft, false);
    fn(true);
    fn(false);
    EXPECT_TRUE(open());
    engine(Ended{SpinTriggerSource::modifierTrackpadSpin, false});
    EXPECT_FALSE(open());

    // Fn held when the session ends is only the user's Ctrl: the Ring closes with its session.
    engine(Started{SpinTriggerSource::modifierTrackpadSpin});
    fn(true);
    engine(Ended{SpinTriggerSource::modifierTrackpadSpin, false});
    EXPECT_FALSE(open());
    fn(false);

    // With Fn the trigger, a modifier spin that ends while Fn is held waits for Fn.
    coordinator->setTriggerModifier(TriggerModifier::fn);
    engine(Started{SpinTriggerSource::modifierTrackpadSpin});
    fn(true);
    engine(Ended{SpinTriggerSource::modifierTrackpadSpin, false});
    EXPECT_TRUE(open());
    engine(Ended{SpinTriggerSource::modifierTrackpadSpin, true});
    EXPECT_FALSE(open()) << "an engine cancel closes it";
    fn(false);

    // The corner thumb opens with no trigger and ends with its session even while Fn is held.
    engine(Started{SpinTriggerSource::cornerThumbSpin});
    ASSERT_TRUE(open());
    fn(true);
    advance(1);
    const auto generation = model().session().generation();
    engine(Started{SpinTriggerSource::modifierMouseWheel});
    EXPECT_EQ(model().session().generation(), generation) << "a wheel session on an open Ring only engages the wheel";
    engine(Ended{SpinTriggerSource::cornerThumbSpin, false});
    EXPECT_FALSE(open());
    fn(false);
}

// A trigger key held with a turn of the wheel: the notch that opens the Ring is its opening, not a turn of the hub's
// Knob, so a flick right after it reaches a slice and letting go runs it; the next notch turns the hub's Knob. A
// wheel that scrolls smoothly opens the Ring over several samples before its first whole notch: none of them turns
// the Knob either. A wheel session on a Ring already open turns the Knob from its first notch.
TEST_F(Adapter, TheNotchThatOpensTheRingIsNoTurnSoAFlickAfterItReachesASlice) {
    constexpr std::int64_t kControl = 59;
    constexpr std::uint64_t held = flags::control | flags::option;
    coordinator->setTriggerModifier(TriggerModifier::controlOption);
    coordinator->onRotaryEvent = [this](const RotaryEvent& event) { adapter->receive(event); };
    const auto trigger = [&](bool down) {
        sim.eventTaps->post(sim::flagsChanged(kControl, down ? held : 0));
        advance(0);
    };
    const auto scroll = [&](const InputEvent& event) {
        sim.eventTaps->post(event);
        advance(0);
    };
    const auto notch = [&] { scroll(sim::wheelScroll(1, 1, held)); };
    const auto pointAt = [&](Point point) {
        sim.inputCapture->movePointer(point);
        sim.eventTaps->post(sim::pointerMoved(held));
        advance(0);
    };
    const double hubValue = Ring::everyday().centerKnob()->value();

    // Dark Mode sits to the left of the hub.
    trigger(true);
    notch();
    ASSERT_TRUE(open());
    EXPECT_TRUE(model().session().state().is<State::Selecting>()) << "the opening notch turns nothing";
    pointAt(Point{410, 400});
    ASSERT_NE(model().session().state().selection(), nullptr);
    EXPECT_EQ(model().session().state().selection()->focused, 6);
    trigger(false);
    EXPECT_FALSE(open());
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_EQ(outputs.back(), RingOutput::action(RingAction::system("darkMode"), model().session().generation()));

    // Another notch turns the hub's Knob, one step.
    advance(1);
    pointAt(Point{500, 400});
    trigger(true);
    notch();
    ASSERT_TRUE(open());
    notch();
    ASSERT_TRUE(model().session().state().is<State::Adjusting>());
    const RingKnob turned = *model().session().state().knob();
    EXPECT_EQ(turned.id(), "volume");
    EXPECT_DOUBLE_EQ(turned.value(), hubValue + turned.step());
    trigger(false);
    ASSERT_EQ(outputs.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<RingOutput::KnobCommitted>(outputs.back().value()));

    // A smooth wheel: the scroll that opens the Ring, a notch's worth in parts, turns nothing; the next part does.
    advance(1);
    trigger(true);
    for (int part = 0; part < 3; ++part) scroll(sim::continuousScroll(GlobalEventTap::pointsPerScrollUnit / 3, held));
    ASSERT_TRUE(open());
    EXPECT_TRUE(model().session().state().is<State::Selecting>());
    scroll(sim::continuousScroll(GlobalEventTap::pointsPerScrollUnit / 3, held));
    EXPECT_TRUE(model().session().state().is<State::Adjusting>());
    trigger(false);

    // Right Ctrl held alone opened the Ring: the wheel's first notch is a turn.
    advance(1);
    coordinator->setTriggerModifier(TriggerModifier::fn);
    holdFn();
    ASSERT_TRUE(open());
    scroll(sim::wheelScroll(1, 1, flags::secondaryFn));
    ASSERT_TRUE(model().session().state().is<State::Adjusting>());
    EXPECT_DOUBLE_EQ(model().session().state().knob()->value(), hubValue + turned.step());
    fn(false);
}

TEST_F(Adapter, StandingAsideItOpensForNoTriggerAndCancelsAnOpenRing) {
    holdFn();
    ASSERT_TRUE(open());
    adapter->setStandingAside(true);
    EXPECT_FALSE(open());
    ASSERT_FALSE(outputs.empty());
    EXPECT_TRUE(std::holds_alternative<RingOutput::Cancelled>(outputs.back().value()));
    EXPECT_FALSE(sim.inputCapture->isCapturing());
    fn(false);

    holdFn();
    EXPECT_FALSE(open()) << "Fn held";
    fn(false);
    engine(RotaryEvent::SessionStarted{SpinTriggerSource::modifierMouseWheel});
    EXPECT_FALSE(open()) << "a spin";
    engine(RotaryEvent::SessionEnded{SpinTriggerSource::modifierMouseWheel, false});

    adapter->setStandingAside(false);
    holdFn();
    EXPECT_TRUE(open()) << "back in place, Fn opens it again";
    fn(false);
}

TEST_F(Adapter, TheRingMouseButtonLatchesOnAQuickClick) {
    adapter->setMouseButton(RingMouseButton::middle);
    // How long the button was down is what the user did, however late its release reaches a busy program.
    struct Case {
        double held;
        double handedOver; // from the press to when its release reaches the program
        bool staysOpen;
    };
    for (const Case& c : {Case{0.1, 0.1, true}, Case{0.25, 0.25, false}, Case{0.1, 1, true}}) {
        SCOPED_TRACE(::testing::Message() << "held " << c.held << " s, handed over after " << c.handedOver << " s");
        const double pressed = sim.clock->now();
        EXPECT_FALSE(click(kMiddle, true)) << "the press that opens is taken";
        ASSERT_TRUE(open());
        advance(c.handedOver);
        EXPECT_FALSE(sim.inputCapture->pressButton(kMiddle, false, pressed + c.held));
        EXPECT_EQ(open(), c.staysOpen);
        if (c.staysOpen) {
            EXPECT_TRUE(model().firesOnClick().get());
            // Pressed again while latched: the Ring is cancelled (the pointer is held, so the press comes through it),
            // and the release that follows is swallowed too.
            EXPECT_FALSE(click(kMiddle, true));
            EXPECT_FALSE(open());
            EXPECT_TRUE(std::holds_alternative<RingOutput::Cancelled>(outputs.back().value()));
            EXPECT_FALSE(click(kMiddle, false));
            EXPECT_FALSE(sim.inputCapture->isCapturing()) << "the release ends the guard";
        }
        advance(2);
    }

    // Held, and the Ring closed by a key before the button goes up: its release stays from the app all the same.
    click(kMiddle, true);
    ASSERT_TRUE(open());
    tap(kEscape);
    ASSERT_FALSE(open());
    EXPECT_FALSE(click(kMiddle, false));
    EXPECT_FALSE(sim.inputCapture->isCapturing());
    advance(2);

    // During the typing cool-down the press goes on to the app.
    type();
    EXPECT_TRUE(click(kMiddle, true));
    EXPECT_TRUE(click(kMiddle, false));
    EXPECT_FALSE(open());
    advance(1);

    // Choosing another button while the button's Ring is open cancels it and moves the grab.
    click(kMiddle, true);
    ASSERT_TRUE(open());
    adapter->setMouseButton(RingMouseButton::back);
    EXPECT_FALSE(open());
    EXPECT_EQ(sim.inputCapture->buttonGrabCount(), 1u);
    adapter->setMouseButton(RingMouseButton::off);
    EXPECT_EQ(sim.inputCapture->buttonGrabCount(), 0u);
}

TEST_F(Adapter, KeysSteerTheOpenRingAndTheRestCancelAndReachTheApp) {
    struct Case {
        const char* name;
        std::uint16_t code;
        std::uint64_t flags;
        bool numberKeys;
        bool reachesApp;
    };
    const Case cases[] = {
        {"arrow with Fn", kDown, flags::secondaryFn, true, false},
        {"Shift+Down with Fn", kDown, flags::secondaryFn | flags::shift, true, true},
        {"an unmapped letter", kA, 0, true, true},
        {"a digit", kDigit1, flags::secondaryFn, true, false},
        {"a digit with number keys off", kDigit1, flags::secondaryFn, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        adapter->setNumberKeys(c.numberKeys);
        holdFn();
        ASSERT_TRUE(open());
        EXPECT_EQ(key(c.code, c.flags), c.reachesApp);
        EXPECT_EQ(key(c.code, c.flags, false), c.reachesApp) << "a key's release goes where its press went";
        if (c.reachesApp) {
            EXPECT_FALSE(open());
            EXPECT_FALSE(sim.inputCapture->isCapturing()) << "typing is never stuck behind a closed Ring";
        }
        fn(false);
        advance(1);
    }
}

TEST_F(Adapter, RepeatsAreSwallowedExceptTurns) {
    holdFn();
    ASSERT_TRUE(open());
    EXPECT_FALSE(key(kUp, flags::secondaryFn));
    ASSERT_TRUE(model().session().state().is<State::Adjusting>()) << "the arrow turned the Ring's Knob";
    const double before = model().session().state().knob()->value();
    EXPECT_FALSE(key(kUp, flags::secondaryFn)) << "a repeat";
    EXPECT_GT(model().session().state().knob()->value(), before) << "a held arrow turns on every repeat";
    key(kUp, flags::secondaryFn, false);

    EXPECT_FALSE(key(kReturn));
    EXPECT_FALSE(open()) << "Return releases";
    fn(false);
}

TEST_F(Adapter, ClicksAreJudgedByTheirDistanceAndTheirReleasesAreGuarded) {
    holdFn();
    ASSERT_TRUE(open());
    // A right click cancels; its release is swallowed although the Ring is gone, and only that one.
    EXPECT_FALSE(click(kRight, true));
    EXPECT_FALSE(open());
    EXPECT_TRUE(sim.inputCapture->isCapturing()) << "the pointer is held for the pending release";
    EXPECT_FALSE(click(kRight, false));
    EXPECT_FALSE(sim.inputCapture->isCapturing());
    EXPECT_TRUE(click(kRight, false));
    fn(false);

    // A release that never comes: the guard gives the pointer back after a second.
    holdFn();
    sim.inputCapture->movePointer(Point{500 + 341, 400});
    sim.eventTaps->post(sim::pointerMoved());
    EXPECT_FALSE(click(kLeft, true));
    EXPECT_FALSE(open()) << "a click 341 points out cancels";
    advance(0.99);
    EXPECT_TRUE(sim.inputCapture->isCapturing());
    advance(0.02);
    EXPECT_FALSE(sim.inputCapture->isCapturing());
    fn(false);
    sim.inputCapture->movePointer(Point{500, 400});

    // A click on a Knob slice pins its turn and the Ring stays; with the trigger held a trackpad spin may turn it
    // until the button comes up.
    holdFn();
    sim.inputCapture->movePointer(Point{500, 500});
    sim.eventTaps->post(sim::pointerMoved());
    advance(0.3);
    ASSERT_TRUE(model().session().state().is<State::Adjusting>());
    ASSERT_FALSE(model().session().isTurnPinned());
    EXPECT_FALSE(click(kLeft, true));
    EXPECT_TRUE(open());
    EXPECT_TRUE(model().session().isTurnPinned());
    EXPECT_TRUE(coordinator->allowModifierTrackpadSpin());
    EXPECT_FALSE(click(kLeft, false));
    EXPECT_FALSE(coordinator->allowModifierTrackpadSpin());
    fn(false);
    EXPECT_TRUE(std::holds_alternative<RingOutput::KnobCommitted>(outputs.back().value()));
}

TEST_F(Adapter, TheWheelTurnsAndEmptyScrollsChangeNothing) {
    holdFn();
    ASSERT_TRUE(open());
    const auto state = model().session().state();
    EXPECT_EQ(sim.eventTaps->post(sim::wheelScroll(0, 0)), TapVerdict::swallow);
    EXPECT_EQ(model().session().state(), state);
    EXPECT_EQ(sim.eventTaps->post(sim::continuousScroll(36)), TapVerdict::swallow);
    ASSERT_TRUE(model().session().state().is<State::Adjusting>());
    EXPECT_NE(coordinator->haptics().totalTicksFired(), 0);

    // The system switching the mouse tap off cancels the Ring and gives the mouse back.
    ASSERT_TRUE(sim.eventTaps->systemDisablesTap(InputEventType::scrollWheel));
    EXPECT_FALSE(open());
    EXPECT_FALSE(sim.inputCapture->isCapturing());
    fn(false);
}

TEST_F(Adapter, AppSwitchWakeAndStopCancelTheRing) {
    const std::vector<std::function<void()>> interruptions{
        [&] {
            sim.workspace->addApp({7, "org.example.editor", "Editor", "", "", AppActivationPolicy::regular, false});
            sim.workspace->bringToFront(7);
        },
        [&] { sim.powerEvents->fire(PowerEvents::Event::didWake); },
        [&] { sim.screens->setScreens({{1, "", {{0, 0}, 1920, 1080}, {{0, 0}, 1920, 1080}, {}}}); },
        [&] { adapter->stop(); },
    };
    for (std::size_t i = 0; i < interruptions.size(); ++i) {
        SCOPED_TRACE(i);
        holdFn();
        ASSERT_TRUE(open());
        interruptions[i]();
        EXPECT_FALSE(open());
        EXPECT_FALSE(sim.inputCapture->isCapturing());
        EXPECT_FALSE(cursor->hidden);
        if (i > 0) {
            EXPECT_FALSE(panels.shown()) << "released at once";
        }
        fn(false);
        advance(1);
    }
    const std::size_t coordinatorTaps = sim.eventTaps->tapCount();
    adapter->stop();
    EXPECT_EQ(sim.eventTaps->tapCount(), coordinatorTaps) << "stop on a stopped adapter changes nothing";
    adapter->start();
    adapter->start();
    EXPECT_EQ(sim.eventTaps->tapCount(), coordinatorTaps + 1) << "start twice installs one flags monitor";
}

// The desktop tells of the app in front coming there after the Ring opened over it: the Ring stays, and closes
// only when another app comes to the front.
TEST_F(Adapter, ALateNoticeOfTheAppTheRingOpenedOverLeavesItOpen) {
    sim.workspace->addApp({7, "org.example.editor", "Editor", "", "", AppActivationPolicy::regular, false});
    sim.workspace->addApp({8, "org.example.notes", "Notes", "", "", AppActivationPolicy::regular, false});
    sim.workspace->bringToFront(7);
    holdFn();
    ASSERT_TRUE(open());
    sim.workspace->announceFront(7);
    EXPECT_TRUE(open());
    EXPECT_TRUE(sim.inputCapture->isCapturing());
    sim.workspace->announceFront(8);
    EXPECT_FALSE(open());
    fn(false);
}

TEST_F(Adapter, TheTriggerMonitorComesBackAfterTheSystemSwitchedItOff) {
    ASSERT_TRUE(sim.eventTaps->systemDisablesTap(InputEventType::flagsChanged));
    advance(0);
    holdFn();
    EXPECT_TRUE(open());
    fn(false);
}

TEST_F(Adapter, LostPermissionCancelsOnTheNextKey) {
    holdFn();
    ASSERT_TRUE(open());
    sim.eventTaps->setAccessibilityTrusted(false);
    key(kDown, flags::secondaryFn);
    EXPECT_FALSE(open());
    fn(false);
    advance(1);
    holdFn();
    EXPECT_FALSE(open()) << "nothing opens without permission";
}

// An App Ring over a media app: its hub shows what the app plays.
struct MediaHub : Adapter {
    static constexpr const char* coverA = "file:///covers/a.png";
    static constexpr const char* coverB = "file:///covers/b.png";
    static constexpr const char* coverC = "file:///covers/c.png";

    MediaHub() {
        sim.workspace->addApp({700, "org.example.music", "Music Box", "", "", AppActivationPolicy::regular, false});
        sim.workspace->bringToFront(700);
        sim.mediaPlayers->add({{"org.mpris.MediaPlayer2.music", 0, "org.example.music", {}},
                               {"Playing", 10e6, 240e6, "Song", "Band", coverA, 1}, 0.5, 2, ""});
        sim.artwork->set(coverA, PixelImage(2, 2, 0xFF0000FF));
        sim.artwork->set(coverB, PixelImage(2, 2, 0xFF00FF00));
        sim.artwork->set(coverC, PixelImage(2, 2, 0xFFFF0000));
        RingInputAdapter::Services services;
        services.media = media;
        services.rings = [](const std::optional<std::string>& bundleID) {
            return RingCatalog::Resolution{{AppRings::media(bundleID.value_or("")), Ring::everyday()},
                                           AppRingFamily::media, true};
        };
        build(std::move(services));
    }

    MediaPlayerState& track() { return sim.mediaPlayers->player("org.mpris.MediaPlayer2.music")->state; }
    // Lets the player answer every question the controller asks, and the answers reach the main thread.
    void settle() {
        for (int step = 0; step < 4; ++step) {
            sim.mediaPlayers->runAll();
            advance(0);
        }
    }
    void openSettled() {
        holdFn();
        ASSERT_TRUE(open());
        settle();
    }
    const std::optional<RingHub>& hub() { return model().hub().get(); }
    std::optional<std::uint32_t> coverColor() {
        if (!hub() || !hub()->image) return std::nullopt;
        return hub()->image->at(0, 0);
    }

    std::shared_ptr<MediaController> media = MediaController::create(
        {sim.workspace, sim.mediaPlayers, sim.syntheticInput, sim.artwork, [] {}});
};

TEST_F(MediaHub, ShowsTheTrackOverItsArtistOrWhatItIsDoing) {
    struct Case {
        const char* status;
        const char* title;
        const char* artist;
        RingHub shown;
    };
    const Case cases[] = {
        {"Playing", "Song", "Band", {nullptr, true, "Song", "Band", {}}},
        {"Paused", "Song", "", {nullptr, true, "Song", "Paused", {}}},
        {"Playing", "Song", "", {nullptr, true, "Song", "Music Box", {}}},
        {"Paused", "", "Band", {nullptr, true, "Music Box", "Band", {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.status) + " " + c.title + " / " + c.artist);
        track().playbackStatus = c.status;
        track().title = c.title;
        track().artist = c.artist;
        openSettled();
        ASSERT_TRUE(hub());
        RingHub shown = *hub();
        EXPECT_EQ(coverColor(), 0xFF0000FF) << "the cover fills the hub";
        shown.image = nullptr;
        EXPECT_EQ(shown, c.shown);
        fn(false);
        advance(1);
    }

    // Nothing to play: the app's name over what the Ring can do for it.
    sim.mediaPlayers->remove("org.mpris.MediaPlayer2.music");
    openSettled();
    ASSERT_TRUE(hub());
    EXPECT_EQ(hub()->title, "Music Box");
    EXPECT_EQ(hub()->subtitle, "Play, skip and volume");
    EXPECT_FALSE(hub()->image);
    fn(false);
}

TEST_F(MediaHub, FollowsTheRingChoicesAndShowsOnlyTheNewestCover) {
    openSettled();
    ASSERT_EQ(coverColor(), 0xFF0000FF);

    // Tab away to the Everyday Ring and back again.
    EXPECT_FALSE(tap(kTab));
    EXPECT_EQ(model().ringIndex().get(), 1u);
    EXPECT_FALSE(hub()) << "no hub on a Ring that is not the app's";
    tap(kTab);
    ASSERT_EQ(model().ringIndex().get(), 0u);
    ASSERT_TRUE(hub());
    EXPECT_EQ(hub()->subtitle, "Band");
    EXPECT_EQ(coverColor(), 0xFF0000FF);

    // Two tracks follow each other while their covers are on their way; the first cover comes last.
    sim.artwork->holdAnswers(true);
    for (const auto& [title, cover] : {std::pair{"Second", coverB}, std::pair{"Third", coverC}}) {
        track().title = title;
        track().artURL = cover;
        media->refresh();
        settle();
    }
    ASSERT_TRUE(hub());
    EXPECT_EQ(hub()->title, "Third");
    EXPECT_EQ(coverColor(), std::nullopt) << "no cover until the third track's arrives";
    ASSERT_TRUE(sim.artwork->answer(coverC));
    EXPECT_EQ(coverColor(), 0xFFFF0000);
    ASSERT_TRUE(sim.artwork->answer(coverB));
    EXPECT_EQ(coverColor(), 0xFFFF0000) << "the second track's cover, answered last, does not replace it";
    fn(false);
}

} // namespace
} // namespace orvane
