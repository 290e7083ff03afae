// Google Test before the X headers, whose macros (None, Bool) would rewrite its names.
#include <gtest/gtest.h>

#include "Base/Support/Log.hpp"
#include "Core/Actions/SyntheticInput.hpp"
#include "Core/Input/GlobalEventTap.hpp"
#include "Platform/Linux/X11/X11EventTapService.hpp"
#include "Platform/Linux/X11/X11GrabWatchdog.hpp"
#include "Platform/Linux/X11/X11HotkeyService.hpp"
#include "Platform/Linux/X11/X11InputCapture.hpp"
#include "Platform/Linux/X11/X11SyntheticInputPoster.hpp"
#include "Platform/Linux/X11/X11TestKeyCodes.hpp"
#include "Support/KeyboardDevices.hpp"
#include "Support/Patience.hpp"
#include "Support/TestXServer.hpp"

#include <X11/XKBlib.h>
#include <X11/extensions/XInput.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace orvane::linux_platform {
namespace {

namespace flags = event_flags;
using namespace testing::x11_keys;

// One X server for the whole suite; each test gets a fresh backend and a fresh second client.
class X11InputBackend : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server_ = new testing::TestXServer(); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override {
        if (!server_->problem().empty()) GTEST_SKIP() << server_->problem();
        x11 = X11Connection::open(server_->display().c_str());
        client = X11Connection::open(server_->display().c_str());
        ASSERT_TRUE(x11 && client);
        ledger = std::make_shared<X11SyntheticEventLedger>(clock);
        taps = std::make_unique<X11EventTapService>(x11, scheduler, ledger, [] { return false; });
        client->addHandler([this](const XEvent& event) {
            std::lock_guard lock(mutex);
            if (event.type == ButtonPress) {
                windowButtons.push_back(event.xbutton.button);
                windowButtonModifiers.push_back(event.xbutton.state & (ShiftMask | ControlMask | Mod1Mask));
            }
            if (event.type == ButtonPress || event.type == ButtonRelease) {
                windowClicks.emplace_back(event.xbutton.button, event.type == ButtonPress);
            }
            if (event.type == MotionNotify) {
                windowMotion.emplace_back(event.xmotion.x_root, event.xmotion.y_root);
                windowMotionButtons.push_back(event.xmotion.state & Button1Mask);
            }
            if (event.type == KeyPress) {
                windowKeys.push_back(event.xkey.keycode);
                windowKeyModifiers.push_back(event.xkey.state & (ShiftMask | ControlMask | Mod1Mask));
            }
            if (event.type == KeyRelease) windowKeyReleases.push_back(event.xkey.keycode);
        });
    }

    // Waits (bounded) for the server's answer to reach the main thread.
    template <typename Predicate>
    bool pumpUntil(Predicate done) {
        scheduler->runDue();
        return testing::waitUntil(locked(done), [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            scheduler->runDue();
        });
    }

    // Waits (bounded) for the server's answer while the main thread is stuck: nothing the program posted to it runs.
    template <typename Predicate>
    bool waitWithoutMainThread(Predicate done) {
        return testing::waitUntil(locked(done), [] { std::this_thread::sleep_for(std::chrono::milliseconds(2)); });
    }

    // `done`, asked while holding the lock of what the reader records.
    template <typename Predicate>
    auto locked(Predicate done) {
        return [this, done] {
            std::lock_guard lock(mutex);
            return done();
        };
    }

    // Waits for the server to take the client's requests; the events they caused go to its reader.
    void syncClient() {
        XSync(client->display(), False);
        client->flush();
    }

    // Another client's XTest input: the user as far as the program can tell.
    void userKey(unsigned key, bool down) { XTestFakeKeyEvent(client->display(), key, down, CurrentTime); }
    void userClick(unsigned button) {
        XTestFakeButtonEvent(client->display(), button, True, CurrentTime);
        XTestFakeButtonEvent(client->display(), button, False, CurrentTime);
        syncClient();
    }

    // A key of the user's physical keyboard, so it is told apart from what the program holds on the XTest device.
    void physicalKey(unsigned key, bool down) {
        ASSERT_TRUE(testing::keyboardKey(client->display(), key, down));
        syncClient();
    }

    // Whether the XTest device holds `key` down: a key the program handed on and has not let go of yet.
    bool heldOnTestDevice(unsigned key) {
        Display* dpy = client->display();
        XDevice* keyboard = XOpenDevice(dpy, static_cast<XID>(testing::slaveKeyboard(dpy, true)));
        if (!keyboard) return false;
        bool held = false;
        if (XDeviceState* state = XQueryDeviceState(dpy, keyboard)) {
            const auto* item = state->data;
            for (int c = 0; c < state->num_classes; ++c) {
                if (item->c_class == KeyClass) {
                    const auto* keys = reinterpret_cast<const XKeyState*>(item);
                    held = (keys->keys[key / 8] >> (key % 8)) & 1;
                }
                item = reinterpret_cast<const XInputClass*>(reinterpret_cast<const char*>(item) + item->length);
            }
            XFreeDeviceState(state);
        }
        XCloseDevice(dpy, keyboard);
        syncClient();
        return held;
    }

    // An ordinary app window under the pointer that listens to button presses.
    ::Window openAppWindow() {
        Display* dpy = client->display();
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.event_mask = ButtonPressMask | ButtonReleaseMask | KeyPressMask | KeyReleaseMask | PointerMotionMask;
        const Window window = XCreateWindow(dpy, client->root(), 0, 0, 1280, 800, 0, CopyFromParent, InputOutput,
                                            CopyFromParent, CWOverrideRedirect | CWEventMask, &attributes);
        XMapRaised(dpy, window);
        syncClient();
        XSetInputFocus(dpy, window, RevertToPointerRoot, CurrentTime);
        XTestFakeMotionEvent(dpy, -1, 400, 300, CurrentTime);
        syncClient();
        return window;
    }

    // Ctrl-Shift-T as the hot key, counting in `fired` how often it fires; both stay while the pair lives.
    static std::pair<std::optional<Connection>, std::optional<Connection>> countedHotkey(X11HotkeyService& hotkeys,
                                                                                        int& fired) {
        auto handler = hotkeys.installPressedHandler([&fired](const HotkeyID&) { ++fired; });
        return {std::move(handler),
                hotkeys.registerHotkey(17, hotkey_modifiers::command | hotkey_modifiers::shift, HotkeyID{1, 1})};
    }

    // An enabled tap that records in `tapped` all it is shown and answers `verdict`.
    std::unique_ptr<EventTapPort> recordingTap(std::uint64_t mask, TapVerdict verdict) {
        auto tap = taps->createTap(mask, [this, verdict](const InputEvent& event) {
            tapped.push_back(event);
            return verdict;
        });
        tap->setEnabled(true);
        return tap;
    }

    // Whether another client can take the wheel's turns made with `modifiers` held (X's mask, or any).
    bool wheelIsFree(int modifiers = XIAnyModifier) {
        Display* dpy = client->display();
        int pointer = 0;
        XIGetClientPointer(dpy, None, &pointer);
        unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
        XISetMask(bits, XI_ButtonPress);
        XIEventMask mask{pointer, sizeof bits, bits};
        XIGrabModifiers each{modifiers, 0};
        // Refused, or failed outright (-1).
        const int refused = XIGrabButton(dpy, pointer, 4, client->root(), None, XIGrabModeAsync, XIGrabModeAsync,
                                         False, &mask, 1, &each);
        XIUngrabButton(dpy, pointer, 4, client->root(), 1, &each);
        syncClient();
        return refused == 0;
    }

    // The client's grab of `xKey` with `mask` on the root window, kept when it holds: the X error it caused.
    int clientGrabsKey(unsigned xKey, unsigned mask) {
        return client->checkedOnXcb([&](xcb_connection_t* xcb) {
            return std::vector{xcb_grab_key_checked(xcb, 0, static_cast<xcb_window_t>(client->root()),
                                                    static_cast<std::uint16_t>(mask), static_cast<xcb_keycode_t>(xKey),
                                                    XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)};
        });
    }

    // Whether another client can take the wheel, the whole pointer and the keyboard: nothing of ours is left.
    bool inputIsFree() {
        Display* dpy = client->display();
        const bool wheelFree = wheelIsFree();
        const bool pointerFree =
            XGrabPointer(dpy, client->root(), False, 0, GrabModeAsync, GrabModeAsync, None, None, CurrentTime) ==
            GrabSuccess;
        XUngrabPointer(dpy, CurrentTime);
        const bool keyboardFree =
            XGrabKeyboard(dpy, client->root(), False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
        XUngrabKeyboard(dpy, CurrentTime);
        syncClient();
        return wheelFree && pointerFree && keyboardFree;
    }

    // Under the lock: what in `windowClicks` is no whole click, each press followed by its release; empty when all
    // are.
    std::string brokenClicks() const {
        std::map<unsigned, bool> down;
        std::string broken;
        for (const auto& [button, isDown] : windowClicks) {
            if (down[button] == isDown) broken += (isDown ? " a second press of " : " a release without its press of ") + std::to_string(button);
            down[button] = isDown;
        }
        for (const auto& [button, isDown] : down) {
            if (isDown) broken += " a press without its release of " + std::to_string(button);
        }
        return broken;
    }
    // What the app window got, for a failure's message.
    std::string clicksSeen() {
        std::lock_guard lock(mutex);
        std::string seen = "the app got";
        for (const auto& [button, isDown] : windowClicks) seen += (isDown ? " press " : " release ") + std::to_string(button);
        return seen;
    }
    // Under the lock: whether the app window got a press and a release of `button`, in that order; what came before
    // them has come too.
    bool appGotClick(unsigned button) const {
        const auto press = std::find(windowClicks.begin(), windowClicks.end(), std::pair{button, true});
        return std::find(press, windowClicks.end(), std::pair{button, false}) != windowClicks.end();
    }
    bool appSawButton(unsigned button) const {
        return std::any_of(windowClicks.begin(), windowClicks.end(), [&](const auto& click) { return click.first == button; });
    }

    // The client's reader thread writes into the vectors below: it ends before they go.
    void TearDown() override {
        taps.reset();
        client.reset();
        x11.reset();
    }

    static testing::TestXServer* server_;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(10);
    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>(*clock);
    std::shared_ptr<X11Connection> x11;
    std::shared_ptr<X11Connection> client;
    std::shared_ptr<X11SyntheticEventLedger> ledger;
    std::unique_ptr<X11EventTapService> taps;

    std::mutex mutex; // guards what the client's thread records
    std::vector<unsigned> windowButtons;
    std::vector<std::pair<unsigned, bool>> windowClicks; // each press (true) and release the app window got
    std::vector<unsigned> windowButtonModifiers; // held with each of windowButtons
    std::vector<std::pair<int, int>> windowMotion; // where the pointer moved, on the X screen
    std::vector<unsigned> windowMotionButtons;     // whether the left button was held with each
    std::vector<unsigned> windowKeys;
    std::vector<unsigned> windowKeyModifiers; // held with each of windowKeys
    std::vector<unsigned> windowKeyReleases;
    std::vector<InputEvent> tapped; // main thread
};

testing::TestXServer* X11InputBackend::server_ = nullptr;

TEST_F(X11InputBackend, KeyTapReportsCanonicalKeysAndMarksOnlyTheProgramsOwnPosts) {
    EXPECT_TRUE(taps->isAccessibilityTrusted(false));
    EXPECT_FALSE(taps->isInputMonitoringGranted()); // no touchpad device can be read here
    auto tap = taps->createTap(GlobalEventTap::keyTapMask, [&](const InputEvent& event) {
        tapped.push_back(event);
        return TapVerdict::pass;
    });
    ASSERT_TRUE(tap);
    tap->setEnabled(true);

    // The user holds Right Ctrl (the Fn key) and types "a".
    userKey(xRightCtrl, true);
    userKey(xA, true);
    userKey(xA, false);
    userKey(xRightCtrl, false);
    syncClient();
    ASSERT_TRUE(pumpUntil([&] { return tapped.size() >= 3; }));

    // The program posts Command-Shift-T, then a bare "a"; right after, another XTest client types "a" too.
    X11SyntheticInputPoster poster(x11, ledger, scheduler);
    ASSERT_TRUE(poster.postKeyChord(17, flags::command | flags::shift));
    ASSERT_TRUE(poster.postKey(0, true));
    XSync(x11->display(), False);
    x11->flush();
    userKey(xA, true);
    syncClient();
    ASSERT_TRUE(poster.postKey(0, false));
    userKey(xA, false);
    syncClient();
    ASSERT_TRUE(pumpUntil([&] { return tapped.size() >= 10; }));

    struct Expected {
        InputEventType type;
        std::int64_t keyCode;
        std::uint64_t flags;
        bool isOwn;
    };
    const Expected expected[] = {
        {InputEventType::flagsChanged, 63, flags::secondaryFn, false},
        {InputEventType::keyDown, 0, flags::secondaryFn, false},
        {InputEventType::flagsChanged, 63, 0, false},
        {InputEventType::flagsChanged, 59, flags::control, true}, // Command posts Ctrl
        {InputEventType::flagsChanged, 56, flags::control | flags::shift, true},
        {InputEventType::keyDown, 17, flags::control | flags::shift, true},
        {InputEventType::flagsChanged, 56, flags::control, true},
        {InputEventType::flagsChanged, 59, 0, true},
        {InputEventType::keyDown, 0, 0, true},
        {InputEventType::keyDown, 0, 0, false},
    };
    ASSERT_EQ(tapped.size(), std::size(expected));
    for (std::size_t i = 0; i < tapped.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tapped[i].type, expected[i].type);
        EXPECT_EQ(tapped[i].keyCode, expected[i].keyCode);
        EXPECT_EQ(tapped[i].flags, expected[i].flags);
        EXPECT_EQ(tapped[i].sourceUserData == SyntheticInput::marker, expected[i].isOwn);
    }
    EXPECT_TRUE(poster.postMediaKey(MediaKey::playPause));
}

// The taps' events carry the times the server made them, however late the program's X thread reads them (it is held
// up here while the user holds Right Ctrl for a fifth of a second), and what afterInputSoFar() runs comes after every
// event made before it was asked, with a time after theirs.
TEST_F(X11InputBackend, EventsKeepTheTimesTheServerMadeThemAndTheInputSoFarComesFirst) {
    auto tap = recordingTap(eventMaskBit(InputEventType::flagsChanged), TapVerdict::pass);
    XLockDisplay(x11->display());
    physicalKey(xRightCtrl, true);
    ASSERT_TRUE(testing::keyboardKey(client->display(), xRightCtrl, false, 200));
    XUnlockDisplay(x11->display());
    std::optional<double> answeredAt;
    std::size_t handedBefore = 0;
    taps->afterInputSoFar([&](double at) {
        answeredAt = at;
        handedBefore = tapped.size();
    });
    ASSERT_TRUE(pumpUntil([&] { return answeredAt.has_value(); }));
    ASSERT_EQ(handedBefore, 2u);
    EXPECT_EQ(tapped[0].flags, flags::secondaryFn);
    EXPECT_EQ(tapped[1].flags, 0u);
    EXPECT_GE(tapped[1].at - tapped[0].at, 0.2 - 1e-9);
    EXPECT_GE(*answeredAt, tapped[1].at);
}

TEST_F(X11InputBackend, TheGlobalTapTurnsTheWheelWhileFnIsHeldAndTheAppNeverSeesIt) {
    openAppWindow();
    GlobalEventTap globalTap(std::shared_ptr<EventTapService>(taps.get(), [](EventTapService*) {}), clock,
                             scheduler);
    std::vector<ScrollWheelSample> samples;
    std::vector<bool> triggerStates;
    globalTap.start([&](bool active, double) { triggerStates.push_back(active); },
                    [&](const ScrollWheelSample& sample) { samples.push_back(sample); }, nullptr);
    globalTap.configure(TriggerModifier::fn, true, 0.35);
    ASSERT_TRUE(globalTap.canMonitorGlobalGestures());
    EXPECT_FALSE(taps->isWheelGrabbed());
    EXPECT_TRUE(wheelIsFree(0)) << "ordinary scrolling never passes through the program";
    EXPECT_TRUE(wheelIsFree(ShiftMask)) << "nor does Shift's";

    userClick(5); // no trigger held: the app scrolls
    // Left Ctrl is no trigger: the turn passes through the program, and the app zooms.
    userKey(xLeftCtrl, true);
    userClick(5);
    userKey(xLeftCtrl, false);
    syncClient();
    ASSERT_TRUE(pumpUntil([&] { return windowButtons.size() == 2; }));
    EXPECT_EQ(windowButtonModifiers, (std::vector<unsigned>{0, ControlMask}));

    // The trigger held and the wheel turned at once, before the program has seen the trigger go down: the turn is
    // still the trigger's.
    userKey(xRightCtrl, true);
    userClick(4);
    userClick(5);
    ASSERT_TRUE(pumpUntil([&] { return samples.size() == 2; }));
    EXPECT_EQ(triggerStates, std::vector<bool>{true});
    EXPECT_TRUE(taps->isWheelGrabbed());
    EXPECT_EQ(samples[0].signedUnits, 1);
    EXPECT_EQ(samples[1].signedUnits, -1);
    EXPECT_TRUE(samples[0].isDiscreteMouseWheel);

    userKey(xRightCtrl, false);
    syncClient();
    ASSERT_TRUE(pumpUntil([&] { return !taps->isWheelGrabbed(); }));
    userClick(4); // the trigger is up again: the app scrolls, and this turn is the next thing it sees
    ASSERT_TRUE(pumpUntil([&] { return windowButtons.size() == 3; }));
    EXPECT_EQ(windowButtons, (std::vector<unsigned>{5, 5, 4}));
    EXPECT_EQ(samples.size(), 2u);
    globalTap.stop();
    EXPECT_TRUE(inputIsFree());
}

TEST_F(X11InputBackend, AWheelTurnNoTapSwallowsIsReplayedToTheApp) {
    openAppWindow();
    bool swallow = true;
    auto tap = taps->createTap(GlobalEventTap::pointerTapMask, [&](const InputEvent& event) {
        if (event.type == InputEventType::scrollWheel) tapped.push_back(event);
        return swallow ? TapVerdict::swallow : TapVerdict::pass;
    });
    tap->setEnabled(true);
    ASSERT_TRUE(taps->isWheelGrabbed());
    userClick(4);
    ASSERT_TRUE(pumpUntil([&] { return tapped.size() == 1; }));
    swallow = false;
    userClick(5);
    ASSERT_TRUE(pumpUntil([&] { return windowButtons.size() == 1; }));
    EXPECT_EQ(windowButtons, std::vector<unsigned>{5});
    EXPECT_EQ(tapped.size(), 2u);
}

TEST_F(X11InputBackend, EveryWayAWheelGrabEndsLeavesInputFree) {
    const auto enabledTap = [&] {
        auto tap = taps->createTap(GlobalEventTap::pointerTapMask, [](const InputEvent&) { return TapVerdict::pass; });
        tap->setEnabled(true);
        EXPECT_TRUE(taps->isWheelGrabbed());
        EXPECT_FALSE(inputIsFree());
        return tap;
    };
    auto tap = enabledTap();
    tap->setEnabled(false); // the gesture ends: turns are free again, but for those made with Ctrl, Alt or Super
    EXPECT_TRUE(wheelIsFree(0));
    EXPECT_TRUE(wheelIsFree(ShiftMask | LockMask));
    EXPECT_FALSE(wheelIsFree(Mod1Mask));
    tap.reset();
    EXPECT_TRUE(inputIsFree());
    tap = enabledTap();
    tap.reset(); // the tap goes
    EXPECT_TRUE(inputIsFree());
    tap = enabledTap();
    taps.reset(); // the whole backend goes, its tap still enabled
    tap.reset();
    EXPECT_TRUE(inputIsFree());
}

TEST_F(X11InputBackend, AWheelAnotherClientHoldsIsReportedAndScrollingGoesOn) {
    Display* dpy = client->display();
    int pointer = 0;
    XIGetClientPointer(dpy, None, &pointer);
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_ButtonPress);
    XIEventMask mask{pointer, sizeof bits, bits};
    XIGrabModifiers modifiers{static_cast<int>(XIAnyModifier), 0};
    XIGrabButton(dpy, pointer, 5, client->root(), None, XIGrabModeAsync, XIGrabModeAsync, False, &mask, 1,
                 &modifiers);
    syncClient();

    ScopedLogCapture log;
    auto tap = taps->createTap(GlobalEventTap::pointerTapMask, [&](const InputEvent& event) {
        if (event.type == InputEventType::scrollWheel) tapped.push_back(event);
        return TapVerdict::swallow;
    });
    tap->setEnabled(true);
    EXPECT_FALSE(taps->isWheelGrabbed());
    EXPECT_TRUE(log.contains("another program holds the scroll wheel"));
    XIUngrabButton(dpy, pointer, 5, client->root(), 1, &modifiers);
    userClick(4);
    ASSERT_TRUE(pumpUntil([&] { return tapped.size() == 1; })); // the raw events still report the turn
    EXPECT_EQ(tapped[0].scrollLineDelta, 1);
    tap.reset();
    EXPECT_TRUE(inputIsFree());
}

// While an open Ring holds the pointer, X gives the program no raw input and activates no passive grab: each wheel
// notch comes only through the capture's own grab, and must still reach the scroll taps, once.
TEST_F(X11InputBackend, AWheelTurnDuringACaptureReachesTheScrollTapsOnceAndNeverTheApp) {
    openAppWindow();
    auto tap = recordingTap(eventMaskBit(InputEventType::scrollWheel), TapVerdict::swallow);
    ASSERT_TRUE(taps->isWheelGrabbed());
    X11InputCapture capture(x11, scheduler);
    std::vector<int> clicks;
    {
        auto captured = capture.capture([](const CapturedKey&) { return true; }, [&](int button, bool isDown, double) {
            if (isDown) clicks.push_back(button);
            return true;
        });
        ASSERT_TRUE(captured.hasPointer);
        userClick(4);
        userClick(5);
        userClick(1); // after the turns: once the click is in, the turns are too
        ASSERT_TRUE(pumpUntil([&] { return !clicks.empty(); }));
        ASSERT_TRUE(pumpUntil([&] { return tapped.size() >= 2; }));
        scheduler->runDue();
        ASSERT_EQ(tapped.size(), 2u);
        EXPECT_EQ(tapped[0].scrollLineDelta, 1);
        EXPECT_EQ(tapped[1].scrollLineDelta, -1);
        EXPECT_NE(tapped[0].sourceUserData, SyntheticInput::marker);
        EXPECT_EQ(clicks, std::vector<int>{0}); // the wheel is no click of the Ring's
    }
    // The capture is over: the passive grab serves the wheel again.
    userClick(4);
    ASSERT_TRUE(pumpUntil([&] { return tapped.size() == 3; }));
    EXPECT_EQ(tapped[2].scrollLineDelta, 1);
    syncClient();
    EXPECT_TRUE(windowButtons.empty());
    tap.reset();
    EXPECT_TRUE(inputIsFree());
}

TEST_F(X11InputBackend, TheHotKeyFiresUnderCapsLockAndAHeldChordIsUnavailable) {
    X11HotkeyService hotkeys(x11, scheduler);
    std::vector<HotkeyID> fired;
    auto handler = hotkeys.installPressedHandler([&](const HotkeyID& id) { fired.push_back(id); });
    ASSERT_TRUE(handler);
    const HotkeyID id{static_cast<std::uint32_t>(SyntheticInput::marker), 1};
    auto hotkey = hotkeys.registerHotkey(17, hotkey_modifiers::command | hotkey_modifiers::shift, id);
    ASSERT_TRUE(hotkey);

    // Caps Lock on, then Ctrl-Shift-T, held long enough to repeat.
    userKey(xCapsLock, true);
    userKey(xCapsLock, false);
    userKey(xLeftCtrl, true);
    userKey(xLeftShift, true);
    userKey(xT, true);
    userKey(xT, true);
    userKey(xT, false);
    userKey(xLeftShift, false);
    userKey(xLeftCtrl, false);
    userKey(xCapsLock, true);
    userKey(xCapsLock, false);
    syncClient();
    ASSERT_TRUE(pumpUntil([&] { return !fired.empty(); }));
    EXPECT_EQ(fired, std::vector<HotkeyID>{id});

    // Another client holds Ctrl-Alt-K: that chord is unavailable, and nothing of ours is left on it.
    XGrabKey(client->display(), xK, ControlMask | Mod1Mask, client->root(), False, GrabModeAsync, GrabModeAsync);
    syncClient();
    EXPECT_FALSE(hotkeys.registerHotkey(40, hotkey_modifiers::control | hotkey_modifiers::option, id));
    XUngrabKey(client->display(), xK, ControlMask | Mod1Mask, client->root());
    EXPECT_EQ(clientGrabsKey(xK, ControlMask | Mod1Mask | LockMask), Success);
    XUngrabKey(client->display(), xK, AnyModifier, client->root());

    // Unregistered, the chord is free for others again.
    hotkey.reset();
    EXPECT_EQ(clientGrabsKey(xT, ControlMask | ShiftMask), Success);
    XUngrabKey(client->display(), xT, AnyModifier, client->root());
}

TEST_F(X11InputBackend, AChordIsHeldElsewhereOnlyWhileAnotherClientGrabsIt) {
    X11HotkeyService hotkeys(x11, scheduler);
    const std::uint32_t controlAlt = hotkey_modifiers::control | hotkey_modifiers::option;
    EXPECT_FALSE(hotkeys.heldElsewhere(40, controlAlt)) << "nobody holds Ctrl-Alt-K";
    // Asking took nothing: another client can still grab it.
    ASSERT_EQ(clientGrabsKey(xK, ControlMask | Mod1Mask), Success);
    EXPECT_TRUE(hotkeys.heldElsewhere(40, controlAlt));
    EXPECT_FALSE(hotkeys.heldElsewhere(40, hotkey_modifiers::control)) << "Ctrl-K alone is free";
    XUngrabKey(client->display(), xK, AnyModifier, client->root());
    syncClient();
    EXPECT_FALSE(hotkeys.heldElsewhere(40, controlAlt));

    // Our own hot key is not held elsewhere, and asking leaves it registered.
    int fired = 0;
    const auto hotkey = countedHotkey(hotkeys, fired);
    ASSERT_TRUE(hotkey.first && hotkey.second);
    EXPECT_FALSE(hotkeys.heldElsewhere(17, hotkey_modifiers::command | hotkey_modifiers::shift));
    EXPECT_EQ(clientGrabsKey(xT, ControlMask | ShiftMask), BadAccess);
}

// Another client holds Ctrl-Alt-K and the play key, by a core grab or, as a desktop's shortcut daemon may, by an
// XInput 2 grab, which the server never weighs against a core one. Either way both are held elsewhere, the hot key
// is refused, and the holder still gets Ctrl-Alt-K when it is typed, the program nothing; once the holder lets go,
// the chord is free and the hot key is taken.
TEST_F(X11InputBackend, AChordAnotherClientHoldsEitherWayIsHeldElsewhereAndNoHotKey) {
    const unsigned play = XKeysymToKeycode(client->display(), XStringToKeysym("XF86AudioPlay"));
    ASSERT_NE(play, 0u);
    const std::uint32_t controlAlt = hotkey_modifiers::control | hotkey_modifiers::option;
    for (const bool byXInput : {false, true}) {
        SCOPED_TRACE(byXInput ? "XInput 2 grab" : "core grab");
        X11HotkeyService hotkeys(x11, scheduler);
        Display* holder = server_->connect();
        ASSERT_NE(holder, nullptr);
        const Window root = DefaultRootWindow(holder);
        int xiOpcode = 0, event = 0, error = 0, major = 2, minor = 2;
        ASSERT_TRUE(XQueryExtension(holder, "XInputExtension", &xiOpcode, &event, &error));
        XIQueryVersion(holder, &major, &minor);
        unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
        XISetMask(bits, XI_KeyPress);
        XIEventMask mask{XIAllMasterDevices, sizeof bits, bits};
        const auto hold = [&](unsigned key, unsigned modifiers, bool held) {
            XIGrabModifiers state{static_cast<int>(modifiers), 0};
            if (byXInput && held) {
                EXPECT_EQ(XIGrabKeycode(holder, XIAllMasterDevices, static_cast<int>(key), root, XIGrabModeAsync,
                                        XIGrabModeAsync, False, &mask, 1, &state),
                          0);
            } else if (byXInput) {
                XIUngrabKeycode(holder, XIAllMasterDevices, static_cast<int>(key), root, 1, &state);
            } else if (held) {
                XGrabKey(holder, static_cast<int>(key), modifiers, root, False, GrabModeAsync, GrabModeAsync);
            } else {
                XUngrabKey(holder, static_cast<int>(key), modifiers, root);
            }
            XSync(holder, False);
        };
        hold(xK, ControlMask | Mod1Mask, true);
        hold(play, 0, true);

        EXPECT_TRUE(hotkeys.heldElsewhere(40, controlAlt));
        EXPECT_TRUE(hotkeys.heldElsewhere(MediaKey::playPause));
        EXPECT_FALSE(hotkeys.heldElsewhere(40, hotkey_modifiers::control)) << "Ctrl-K alone is free";
        EXPECT_FALSE(hotkeys.registerHotkey(40, controlAlt, HotkeyID{1, 1}));
        EXPECT_TRUE(hotkeys.heldElsewhere(40, controlAlt)) << "asking left the holder's grab alone";

        userKey(xLeftCtrl, true);
        userKey(xLeftAlt, true);
        userKey(xK, true);
        userKey(xK, false);
        userKey(xLeftAlt, false);
        userKey(xLeftCtrl, false);
        syncClient();
        bool held = false;
        EXPECT_TRUE(pumpUntil([&] {
            while (XPending(holder)) {
                XEvent got;
                XNextEvent(holder, &got);
                if (got.type == KeyPress) held |= got.xkey.keycode == xK;
                if (got.type == GenericEvent && got.xcookie.extension == xiOpcode &&
                    XGetEventData(holder, &got.xcookie)) {
                    if (got.xcookie.evtype == XI_KeyPress)
                        held |= static_cast<const XIDeviceEvent*>(got.xcookie.data)->detail == int(xK);
                    XFreeEventData(holder, &got.xcookie);
                }
            }
            return held;
        })) << "the holder got Ctrl-Alt-K";

        hold(xK, ControlMask | Mod1Mask, false);
        hold(play, 0, false);
        XCloseDisplay(holder);
        EXPECT_FALSE(hotkeys.heldElsewhere(40, controlAlt));
        EXPECT_FALSE(hotkeys.heldElsewhere(MediaKey::playPause));
        EXPECT_TRUE(hotkeys.registerHotkey(40, controlAlt, HotkeyID{1, 1}));
    }
}

// The hot key opened a Ring whose capture let go of the keyboard before the key went up: the release went to the
// app, and the next press still fires.
TEST_F(X11InputBackend, TheHotKeyFiresAgainAfterItsReleaseWentToTheApp) {
    openAppWindow();
    X11HotkeyService hotkeys(x11, scheduler);
    X11InputCapture capture(x11, scheduler);
    int fired = 0;
    const auto hotkey = countedHotkey(hotkeys, fired);
    ASSERT_TRUE(hotkey.first && hotkey.second);
    userKey(xLeftCtrl, true);
    userKey(xLeftShift, true);
    userKey(xT, true);
    syncClient();
    ASSERT_TRUE(pumpUntil([&] { return fired == 1; }));
    {
        auto captured = capture.capture([](const CapturedKey&) { return true; }, nullptr);
        ASSERT_TRUE(captured.hasKeyboard);
    }
    userKey(xT, false);
    userKey(xLeftShift, false);
    userKey(xLeftCtrl, false);
    syncClient();
    ASSERT_TRUE(pumpUntil([&] { return inputIsFree(); }));
    userKey(xLeftCtrl, true);
    userKey(xLeftShift, true);
    userKey(xT, true);
    userKey(xT, false);
    userKey(xLeftShift, false);
    userKey(xLeftCtrl, false);
    syncClient();
    EXPECT_TRUE(pumpUntil([&] { return fired == 2; })) << "the second press was taken for a repeat";
}

// The hot key is pressed again just as the Ring it opened takes the keyboard: the press reached the program through
// the hot key's own grab, before the capture's. It toggles the Ring and nothing else; were the capture to take it
// too, without the modifiers it never saw go down, the Ring would hand it on and the hot key would fire twice.
TEST_F(X11InputBackend, AHotKeyPressFromBeforeTheCapturesGrabIsTheHotKeysAlone) {
    openAppWindow();
    X11HotkeyService hotkeys(x11, scheduler);
    X11InputCapture capture(x11, scheduler);
    int fired = 0;
    const auto hotkey = countedHotkey(hotkeys, fired);
    ASSERT_TRUE(hotkey.first && hotkey.second);
    std::vector<CapturedKey> captured;
    // The program's reader waits while the press arrives; the capture begins before the reader gets to it.
    XLockDisplay(x11->display());
    userKey(xLeftCtrl, true);
    userKey(xLeftShift, true);
    userKey(xT, true);
    syncClient();
    auto ring = capture.capture(
        [&](const CapturedKey& key) {
            captured.push_back(key);
            return false;
        },
        nullptr);
    XUnlockDisplay(x11->display());
    x11->flush();
    ASSERT_TRUE(ring.hasKeyboard);
    ASSERT_TRUE(pumpUntil([&] { return fired == 1; }));
    userKey(xT, false);
    syncClient();
    ASSERT_TRUE(pumpUntil([&] { return !captured.empty(); }));
    scheduler->runDue();
    EXPECT_EQ(fired, 1);
    ASSERT_EQ(captured.size(), 1u);
    EXPECT_FALSE(captured.front().isDown) << "the press was the hot key's";
    userKey(xLeftShift, false);
    userKey(xLeftCtrl, false);
    ring.release.disconnect();
    syncClient();
    EXPECT_TRUE(pumpUntil([&] { return inputIsFree(); }));
}

TEST_F(X11InputBackend, TheRingButtonTakesItsPressesAndReplaysTheOthers) {
    openAppWindow();
    X11InputCapture capture(x11, scheduler);
    bool take = true;
    std::vector<std::pair<int, bool>> presses;
    auto grab = capture.grabButton(3, [&](int button, bool isDown, double) {
        presses.emplace_back(button, isDown);
        return take;
    });
    ASSERT_TRUE(grab);
    userClick(8); // side button: the Ring takes it, press and release
    ASSERT_TRUE(pumpUntil([&] { return presses.size() == 2; }));
    take = false;
    userClick(8);
    ASSERT_TRUE(pumpUntil([&] { return windowButtons.size() == 1; }));
    EXPECT_EQ(windowButtons, std::vector<unsigned>{8});
    EXPECT_EQ(presses, (std::vector<std::pair<int, bool>>{{3, true}, {3, false}, {3, true}}));
    grab.reset();
    EXPECT_TRUE(inputIsFree());

    // Another client holds the middle button: the grab is refused and nothing of it stays.
    Display* dpy = client->display();
    XGrabButton(dpy, 2, AnyModifier, client->root(), False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None);
    syncClient();
    ScopedLogCapture log;
    EXPECT_FALSE(capture.grabButton(2, [](int, bool, double) { return true; }));
    EXPECT_TRUE(log.contains("another program holds mouse button 2"));
    XUngrabButton(dpy, 2, AnyModifier, client->root());
    syncClient();
    EXPECT_TRUE(inputIsFree());
}

// The Ring's button opens a capture of the pointer on its press: the capture takes the pointer over from the
// button's grab, with the press, what comes while the button is held and its release, and the app sees none of it.
TEST_F(X11InputBackend, ACaptureOpenedByTheRingButtonHoldsThePointerThroughItsRelease) {
    openAppWindow();
    X11InputCapture capture(x11, scheduler);
    std::optional<InputCapture::Capture> live;
    std::vector<std::pair<int, bool>> captured;
    ScopedLogCapture log;
    auto grab = capture.grabButton(2, [&](int, bool isDown, double) {
        if (isDown && !live) {
            live = capture.capture(nullptr, [&](int button, bool down, double) {
                captured.emplace_back(button, down);
                return true;
            });
        }
        return true;
    });
    ASSERT_TRUE(grab);
    XTestFakeButtonEvent(client->display(), 2, True, CurrentTime);
    syncClient();
    ASSERT_TRUE(pumpUntil([&] { return live.has_value(); }));
    EXPECT_TRUE(live->hasPointer) << "the button's grab and the capture's are one program's";
    XTestFakeButtonEvent(client->display(), 2, False, CurrentTime);
    userClick(1);
    syncClient();
    ASSERT_TRUE(pumpUntil([&] { return captured.size() == 3; }));
    EXPECT_EQ(captured, (std::vector<std::pair<int, bool>>{{2, false}, {0, true}, {0, false}}));
    EXPECT_TRUE(windowButtons.empty());
    EXPECT_FALSE(log.contains("another program holds the pointer"));
    live.reset();
    grab.reset();
    EXPECT_TRUE(inputIsFree());
}

// A capture of some keys: those are the program's; a key typed while one of them is held comes to the program too,
// and goes to the app as typed unless taken; every other key, from the physical keyboard too, goes to the app as it
// comes, with the modifiers held; and nothing of the keyboard stays grabbed after it.
TEST_F(X11InputBackend, ACaptureOfSomeKeysLeavesEveryOtherKeyToTheApp) {
    openAppWindow();
    constexpr unsigned xEscape = 9, xTab = 23, xC = 54;
    // The main thread is the test's: on a loaded machine it is slow, not stalled, and the watchdog waits for it as
    // long as the test does, so Tab is always offered to the Ring before it goes to the app.
    ::setenv(X11GrabWatchdog::patienceVariable, std::to_string(testing::kPatience.count()).c_str(), 1);
    X11InputCapture capture(x11, scheduler);
    ::unsetenv(X11GrabWatchdog::patienceVariable);
    std::vector<CapturedKey> keys;
    {
        const std::vector<KeyCombination> ringKeys{{53, 0}, {53, flags::secondaryFn}};
        auto captured = capture.capture(
            [&](const CapturedKey& key) {
                keys.push_back(key);
                return false; // never asked for Escape, its own key
            },
            nullptr, ringKeys);
        ASSERT_TRUE(captured.hasKeyboard);
        EXPECT_TRUE(pumpUntil([&] { return inputIsFree(); }))
            << "once its keys are grabbed, no grab holds the keyboard until one of them comes";
        physicalKey(xRightCtrl, true);
        physicalKey(xEscape, true);
        physicalKey(xEscape, false);
        physicalKey(xEscape, true);
        physicalKey(xTab, true); // with Escape held: given back
        physicalKey(xTab, false);
        physicalKey(xEscape, false);
        physicalKey(xC, true);
        physicalKey(xC, false);
        physicalKey(xRightCtrl, false);
        ASSERT_TRUE(pumpUntil([&] { return windowKeys.size() == 3 && keys.size() == 4; }))
            << ::testing::PrintToString(windowKeys) << " " << keys.size() << " offered";
        EXPECT_EQ(windowKeys, (std::vector<unsigned>{xRightCtrl, xTab, xC}));
        EXPECT_TRUE(windowKeyModifiers.back() & ControlMask) << "C is typed as Ctrl+C";
        // Tab, typed with Escape held, is offered to the Ring first and goes to the app once refused.
        EXPECT_EQ(keys, (std::vector<CapturedKey>{{53, flags::secondaryFn, true},
                                                  {53, flags::secondaryFn, false},
                                                  {53, flags::secondaryFn, true},
                                                  {48, flags::secondaryFn, true}}));
    }
    EXPECT_TRUE(inputIsFree());
    userKey(xEscape, true);
    userKey(xEscape, false);
    syncClient();
    EXPECT_TRUE(pumpUntil([&] { return windowKeys.size() == 4; }));
    EXPECT_EQ(windowKeys.back(), xEscape);
    EXPECT_EQ(windowKeyModifiers.back(), 0u) << "no modifier stays held";
}

// A capture of some keys grabs them once the main thread has shown the Ring, holding the keyboard until then: keys
// typed in between wait in the server and go where the grabs send them, the Ring's to the program, others to the app.
TEST_F(X11InputBackend, KeysTypedBeforeACapturesKeysAreGrabbedGoWhereTheGrabsSendThem) {
    openAppWindow();
    constexpr unsigned xEscape = 9, xC = 54;
    X11InputCapture capture(x11, scheduler);
    std::vector<CapturedKey> keys;
    auto captured = capture.capture(
        [&](const CapturedKey& key) {
            keys.push_back(key);
            return true;
        },
        nullptr, std::vector<KeyCombination>{{53, 0}});
    ASSERT_TRUE(captured.hasKeyboard);
    // Typed before the main thread has had a turn.
    physicalKey(xEscape, true);
    physicalKey(xEscape, false);
    physicalKey(xC, true);
    physicalKey(xC, false);
    ASSERT_TRUE(pumpUntil([&] { return keys.size() == 2 && !windowKeys.empty(); }))
        << keys.size() << " taken, " << windowKeys.size() << " typed into the app";
    EXPECT_EQ(keys, (std::vector<CapturedKey>{{53, 0, true}, {53, 0, false}}));
    EXPECT_EQ(windowKeys, std::vector<unsigned>{xC});
    captured.release.disconnect();
    EXPECT_TRUE(pumpUntil([&] { return inputIsFree(); }));
}

// The keys of a capture of some keys are grabbed under the modifiers the keyboard's map gives at the time: Left Alt
// moved to another modifier between two captures still holds the Ring's Alt+Escape for the second.
TEST_F(X11InputBackend, ACaptureOfSomeKeysGrabsThemUnderTheModifierMapAsItIsNow) {
    openAppWindow();
    constexpr unsigned xEscape = 9;
    X11InputCapture capture(x11, scheduler);
    const std::vector<KeyCombination> ringKeys{{53, flags::option}};
    std::vector<CapturedKey> keys;
    const auto escapeReachedApp = [&] { return std::count(windowKeys.begin(), windowKeys.end(), xEscape) > 0; };
    const auto takeAltEscape = [&] {
        auto captured = capture.capture(
            [&](const CapturedKey& key) {
                keys.push_back(key);
                return true;
            },
            nullptr, ringKeys);
        EXPECT_TRUE(captured.hasKeyboard);
        physicalKey(xLeftAlt, true);
        physicalKey(xEscape, true);
        physicalKey(xEscape, false);
        physicalKey(xLeftAlt, false);
        return pumpUntil([&] { return keys.size() == 2 || escapeReachedApp(); });
    };
    ASSERT_TRUE(takeAltEscape());
    EXPECT_EQ(keys.size(), 2u);

    // Left Alt sets Mod3 from now on, as another layout may have it.
    Display* dpy = client->display();
    XModifierKeymap* original = XGetModifierMapping(dpy);
    ASSERT_NE(original, nullptr);
    XModifierKeymap* moved = XGetModifierMapping(dpy);
    moved = XDeleteModifiermapEntry(moved, xLeftAlt, Mod1MapIndex);
    moved = XInsertModifiermapEntry(moved, xLeftAlt, Mod3MapIndex);
    const int remapped = XSetModifierMapping(dpy, moved);
    XFreeModifiermap(moved);
    syncClient();
    // The program's connection has had the server's word of the change.
    XSync(x11->display(), False);
    x11->flush();
    EXPECT_TRUE(testing::waitUntil([&] { return !x11->behind(); },
                                   [] { std::this_thread::sleep_for(std::chrono::milliseconds(2)); }));

    keys.clear();
    const bool answered = remapped == MappingSuccess && takeAltEscape();
    XSetModifierMapping(dpy, original);
    XFreeModifiermap(original);
    syncClient();
    ASSERT_EQ(remapped, MappingSuccess);
    ASSERT_TRUE(answered);
    EXPECT_EQ(keys, (std::vector<CapturedKey>{{53, flags::option, true}, {53, flags::option, false}}));
    EXPECT_FALSE(escapeReachedApp()) << "Alt+Escape reached the app";
}

TEST_F(X11InputBackend, ACaptureTakesTheRingsKeysHandsOnTheRestAndEndsFree) {
    openAppWindow();
    X11InputCapture capture(x11, scheduler);
    std::vector<CapturedKey> keys;
    std::vector<int> clicks;
    {
        auto captured = capture.capture(
            [&](const CapturedKey& key) {
                keys.push_back(key);
                return key.keyCode == 53; // the Ring uses Escape only
            },
            [&](int button, bool isDown, double) {
                if (isDown) clicks.push_back(button);
                return true;
            });
        ASSERT_TRUE(captured.hasKeyboard && captured.hasPointer);
        EXPECT_FALSE(inputIsFree());
        userKey(9, true); // Escape
        userKey(9, false);
        userKey(xA, true);
        userKey(xA, false);
        userKey(xK, true);
        userKey(xK, false);
        userClick(1);
        syncClient();
        ASSERT_TRUE(pumpUntil([&] { return windowKeys.size() == 2 && !clicks.empty(); }));
        EXPECT_EQ(windowKeys, (std::vector<unsigned>{xA, xK})); // once each, in order
        EXPECT_TRUE(windowButtons.empty());
        EXPECT_EQ(clicks, std::vector<int>{0});
        EXPECT_EQ(keys.front(), (CapturedKey{53, 0, true}));
    }
    EXPECT_TRUE(inputIsFree());

    // Another client holds the keyboard: the capture goes on with the pointer only, and lets go of it at the end.
    XGrabKeyboard(client->display(), client->root(), False, GrabModeAsync, GrabModeAsync, CurrentTime);
    syncClient();
    ScopedLogCapture log;
    {
        auto captured =
            capture.capture([](const CapturedKey&) { return true; }, [](int, bool, double) { return true; });
        EXPECT_FALSE(captured.hasKeyboard);
        EXPECT_TRUE(captured.hasPointer);
        EXPECT_TRUE(log.contains("another program holds the keyboard"));
    }
    XUngrabKeyboard(client->display(), CurrentTime);
    syncClient();
    EXPECT_TRUE(inputIsFree());

    // The capture's owner goes while the capture is live.
    {
        auto other = std::make_unique<X11InputCapture>(x11, scheduler);
        auto captured = other->capture(nullptr, nullptr);
        other.reset();
    }
    EXPECT_TRUE(inputIsFree());
}

// X keeps raw input from the client whose own grab holds the keyboard: what the taps learn of the keys that moved
// during a capture comes from the capture's hand-ons and from the end of the capture.
TEST_F(X11InputBackend, ModifiersThatMoveWhileACaptureHoldsTheKeyboardStillReachTheTaps) {
    openAppWindow();
    auto tap = recordingTap(eventMaskBit(InputEventType::flagsChanged), TapVerdict::pass);
    X11InputCapture capture(x11, scheduler);
    userKey(xRightCtrl, true);
    syncClient();
    ASSERT_TRUE(pumpUntil([&] { return tapped.size() == 1; }));

    auto captured = capture.capture([](const CapturedKey&) { return false; }, nullptr);
    ASSERT_TRUE(captured.hasKeyboard);
    // A modifier the capture hands on is the user's, for the taps as for the app.
    userKey(xLeftShift, true);
    userKey(xLeftShift, false);
    syncClient();
    ASSERT_TRUE(pumpUntil([&] { return tapped.size() == 3; }));
    // The trigger goes up during the capture, which ends before the program has looked at that key.
    userKey(xRightCtrl, false);
    syncClient();
    captured.release.disconnect();
    ASSERT_TRUE(pumpUntil([&] { return tapped.size() >= 4; }));

    const std::pair<std::int64_t, std::uint64_t> expected[] = {
        {63, flags::secondaryFn}, {56, flags::secondaryFn | flags::shift}, {56, flags::secondaryFn}, {63, 0}};
    ASSERT_EQ(tapped.size(), std::size(expected));
    for (std::size_t i = 0; i < tapped.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tapped[i].keyCode, expected[i].first);
        EXPECT_EQ(tapped[i].flags, expected[i].second);
        EXPECT_NE(tapped[i].sourceUserData, SyntheticInput::marker);
    }
    EXPECT_TRUE(inputIsFree());
}

TEST_F(X11InputBackend, PointerLocationIsInTheModelsSpaceAndTheCursorHides) {
    X11InputCapture capture(x11, scheduler);
    XTestFakeMotionEvent(client->display(), -1, 400, 300, CurrentTime);
    syncClient();
    EXPECT_EQ(capture.pointerLocation(), (Point{400, 500})); // y up from the bottom of the 800-pixel screen
    capture.setCursorHidden(true);
    capture.setCursorHidden(true);
    capture.setCursorHidden(false);
    XFixesCursorImage* image = XFixesGetCursorImage(client->display());
    ASSERT_NE(image, nullptr);
    XFree(image);
}

// A chord is the app's, whatever holds the keyboard: it goes past an open Ring's grab and carries exactly its own
// modifiers. Right Ctrl, the Ring's trigger, stays held for Command-T, which presses Control itself; for a bare "a"
// it goes up and comes back down, so the app never sees Ctrl+A and the user's hold goes on.
// What the hot key opens stands where the pointer was at the press, however the pointer moved before the main
// thread got to it; outside the hot key's handling the pointer is where it is now.
TEST_F(X11InputBackend, TheHotKeysHandlerSeesThePointerWhereThePressFoundIt) {
    X11HotkeyService hotkeys(x11, scheduler);
    X11InputCapture capture(x11, scheduler);
    std::vector<std::optional<Point>> seen;
    auto handler = hotkeys.installPressedHandler([&](const HotkeyID&) { seen.push_back(capture.pointerLocation()); });
    auto hotkey = hotkeys.registerHotkey(17, hotkey_modifiers::command | hotkey_modifiers::shift, HotkeyID{1, 1});
    ASSERT_TRUE(handler && hotkey);
    XTestFakeMotionEvent(client->display(), -1, 400, 300, CurrentTime);
    userKey(xLeftCtrl, true);
    userKey(xLeftShift, true);
    userKey(xT, true);
    XTestFakeMotionEvent(client->display(), -1, 10, 20, CurrentTime);
    userKey(xT, false);
    userKey(xLeftShift, false);
    userKey(xLeftCtrl, false);
    syncClient();
    ASSERT_TRUE(pumpUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(seen, (std::vector<std::optional<Point>>{Point{400, 500}}));
    EXPECT_EQ(capture.pointerLocation(), (Point{10, 780}));
}

TEST_F(X11InputBackend, AChordReachesTheAppPastTheCaptureWithExactlyItsModifiers) {
    openAppWindow();
    auto capture = std::make_shared<X11InputCapture>(x11, scheduler);
    X11SyntheticInputPoster poster(x11, ledger, scheduler, capture);
    auto tap = recordingTap(eventMaskBit(InputEventType::flagsChanged), TapVerdict::pass);
    userKey(xRightCtrl, true);
    syncClient();
    ASSERT_TRUE(pumpUntil([&] { return windowKeys.size() == 1 && tapped.size() == 1; }));
    std::vector<CapturedKey> captured;
    std::vector<int> clicks;
    auto held = capture->capture([&](const CapturedKey& key) { return captured.push_back(key), true; },
                                 [&](int button, bool, double) { return clicks.push_back(button), true; });
    ASSERT_TRUE(held.hasKeyboard && held.hasPointer);

    ASSERT_TRUE(poster.postKeyChord(17, flags::command));
    ASSERT_TRUE(poster.postKeyChord(0, 0));
    ASSERT_TRUE(pumpUntil([&] { return windowKeys.size() >= 5; }));
    EXPECT_EQ(windowKeys, (std::vector<unsigned>{xRightCtrl, xLeftCtrl, xT, xA, xRightCtrl}));
    EXPECT_EQ(windowKeyModifiers, (std::vector<unsigned>{0, ControlMask, ControlMask, 0, 0}));
    EXPECT_FALSE(inputIsFree()) << "the capture holds keyboard and pointer again";
    EXPECT_TRUE(captured.empty()) << "the capture never sees the program's own keys";
    // The trigger's lift and return are the program's own: the taps know the user still holds it.
    for (const InputEvent& event : std::vector<InputEvent>(tapped.begin() + 1, tapped.end())) {
        EXPECT_EQ(event.sourceUserData, SyntheticInput::marker) << event.keyCode;
    }

    // The user lets go of the trigger while the capture holds the keyboard; it reaches the capture, and nothing the
    // program put down stays down once the capture ends.
    userKey(xRightCtrl, false);
    syncClient();
    ASSERT_TRUE(pumpUntil([&] { return !captured.empty(); }));
    EXPECT_EQ(captured.back(), (CapturedKey{63, 0, false}));
    held.release.disconnect();
    EXPECT_TRUE(inputIsFree());
    char keymap[32] = {};
    XQueryKeymap(client->display(), keymap);
    EXPECT_EQ((keymap[xRightCtrl / 8] >> (xRightCtrl % 8)) & 1, 0);
    EXPECT_TRUE(clicks.empty());
}

// While a key a capture of some keys took is down, its grab holds the whole keyboard, the capture ended or not: a
// media key posted meanwhile goes out once that key is up, and reaches the desktop's media-key handler, which grabs it
// on the root window; the app sees neither the media key nor the taken key's release. A key replayed to the app ends
// that grab as well, and what is posted after goes out at once.
TEST_F(X11InputBackend, InputPostedWhileATakenKeyIsDownGoesOutOnceItsGrabEnds) {
    openAppWindow();
    constexpr unsigned xEscape = 9, xC = 54;
    ::setenv(X11GrabWatchdog::patienceVariable, std::to_string(testing::kPatience.count()).c_str(), 1);
    auto capture = std::make_shared<X11InputCapture>(x11, scheduler);
    ::unsetenv(X11GrabWatchdog::patienceVariable);
    X11SyntheticInputPoster poster(x11, ledger, scheduler, capture);
    Display* handler = server_->connect();
    ASSERT_NE(handler, nullptr);
    const unsigned play = XKeysymToKeycode(handler, XStringToKeysym("XF86AudioPlay"));
    ASSERT_NE(play, 0u);
    XGrabKey(handler, int(play), 0, DefaultRootWindow(handler), False, GrabModeAsync, GrabModeAsync);
    XSync(handler, False);
    // The play keys the handler got since the last call.
    const auto handled = [&] {
        int presses = 0;
        while (XPending(handler)) {
            XEvent event;
            XNextEvent(handler, &event);
            presses += event.type == KeyPress && event.xkey.keycode == play;
        }
        return presses;
    };

    for (const bool replayed : {false, true}) {
        SCOPED_TRACE(replayed ? "another key replayed meanwhile" : "the taken key alone");
        std::vector<CapturedKey> taken;
        auto captured = capture->capture(
            [&](const CapturedKey& key) {
                if (key.keyCode != 53) return false;
                taken.push_back(key);
                return true;
            },
            nullptr, std::vector<KeyCombination>{{53, 0}});
        ASSERT_TRUE(captured.hasKeyboard);
        ASSERT_TRUE(pumpUntil([&] { return inputIsFree(); }));
        physicalKey(xEscape, true);
        ASSERT_TRUE(pumpUntil([&] { return taken.size() == 1; }));
        // The Ring closes as its Action runs.
        captured.release.disconnect();
        if (replayed) {
            physicalKey(xC, true);
            physicalKey(xC, false);
            ASSERT_TRUE(pumpUntil([&] { return windowKeys == std::vector<unsigned>{xC}; }));
        }
        ASSERT_TRUE(poster.postMediaKey(MediaKey::playPause));
        if (replayed) {
            // The app has the keyboard again: nothing waits for Escape.
            EXPECT_TRUE(pumpUntil([&] { return handled() == 1; }));
            physicalKey(xEscape, false);
        } else {
            physicalKey(xEscape, false);
            EXPECT_TRUE(pumpUntil([&] { return handled() == 1; }));
        }
        ASSERT_TRUE(pumpUntil([&] { return inputIsFree(); }));
        // Escape's release goes to the app only once a replay has ended the grab its press began.
        const auto released = replayed ? std::vector<unsigned>{xC, xEscape} : std::vector<unsigned>{};
        EXPECT_TRUE(pumpUntil([&] { return windowKeyReleases == released; }))
            << ::testing::PrintToString(windowKeyReleases);
        std::lock_guard lock(mutex);
        EXPECT_EQ(windowKeys, (replayed ? std::vector<unsigned>{xC} : std::vector<unsigned>{}));
        windowKeys.clear();
        windowKeyReleases.clear();
    }
    XCloseDisplay(handler);
}

// A key the Ring took stays the program's until it goes up, however late the program answers the trigger's release
// that came under its grab: the server repeats the key meanwhile, and not one repeat reaches the app. The trigger's
// release stays with the program too, as under any grab of a key; the app's next key carries no Control.
TEST_F(X11InputBackend, ATakenKeyHeldPastTheTriggersReleaseNeverRepeatsIntoTheApp) {
    openAppWindow();
    constexpr unsigned xEscape = 9;
    Display* dpy = client->display();
    XKeyboardState keyboard{};
    XGetKeyboardControl(dpy, &keyboard);
    unsigned delay = 0, interval = 0;
    ASSERT_TRUE(XkbGetAutoRepeatRate(dpy, XkbUseCoreKbd, &delay, &interval));
    // The server repeats a held key within a few hundredths of a second; as it was once the case ends.
    struct RepeatAsBefore {
        Display* dpy;
        bool on;
        unsigned delay, interval;
        ~RepeatAsBefore() {
            XkbSetAutoRepeatRate(dpy, XkbUseCoreKbd, delay, interval);
            if (!on) XAutoRepeatOff(dpy);
            XSync(dpy, False);
        }
    } restore{dpy, keyboard.global_auto_repeat == AutoRepeatModeOn, delay, interval};
    XkbSetAutoRepeatRate(dpy, XkbUseCoreKbd, 30, 30);
    XAutoRepeatOn(dpy);
    XGetKeyboardControl(dpy, &keyboard);
    ASSERT_TRUE(keyboard.auto_repeats[xEscape / 8] & (1 << (xEscape % 8))) << "Escape repeats";

    physicalKey(xRightCtrl, true); // the trigger, held as the Ring opens
    X11InputCapture capture(x11, scheduler);
    std::vector<CapturedKey> taken;
    auto captured = capture.capture(
        [&](const CapturedKey& key) {
            taken.push_back(key);
            return true;
        },
        nullptr, std::vector<KeyCombination>{{53, 0}, {53, flags::secondaryFn}});
    ASSERT_TRUE(captured.hasKeyboard);
    ASSERT_TRUE(pumpUntil([&] { return inputIsFree(); }));
    physicalKey(xEscape, true);
    ASSERT_TRUE(pumpUntil([&] { return !taken.empty(); }));
    captured.release.disconnect(); // the Ring closes as its Action runs
    // The trigger goes up while the program's X thread is held up: the keyboard waits, frozen at the release, and
    // the server's repeats of Escape pile up behind it.
    XLockDisplay(x11->display());
    physicalKey(xRightCtrl, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    XUnlockDisplay(x11->display());
    physicalKey(xEscape, false);
    EXPECT_TRUE(pumpUntil([&] { return inputIsFree(); }));
    userKey(xA, true);
    userKey(xA, false);
    syncClient();
    // Once the app has A's release, it has all it will get of the keys.
    ASSERT_TRUE(pumpUntil([&] { return windowKeys.size() >= 2 && !windowKeyReleases.empty(); }));
    std::lock_guard lock(mutex);
    EXPECT_EQ(windowKeys, (std::vector<unsigned>{xRightCtrl, xA}));
    EXPECT_EQ(windowKeyReleases, std::vector<unsigned>{xA});
    EXPECT_EQ(windowKeyModifiers.back(), 0u);
}

// A keystroke goes out while the user still holds a modifier key (the trigger, or a modifier of the hot key), on
// the keyboard or through another XTest client: the poster lifts it for the chord and puts it back after. Whenever
// the user lets go of it, the key is up for the app afterwards, and the next key typed carries no modifier of it.
// "While lifted": the release reaches the server after the poster saw the key down, before its lift and put-back (a
// grab of another client's holds the keyboard meanwhile, and lets go of it once all is sent).
TEST_F(X11InputBackend, AKeyLetGoOfAtAnyMomentOfAPostIsUpForTheAppAfterIt) {
    openAppWindow();
    X11SyntheticInputPoster poster(x11, ledger, scheduler);
    enum class Moment { beforeThePostLooks, whileLifted, afterThePutBack };
    Display* freezer = server_->connect();
    ASSERT_NE(freezer, nullptr);
    for (const unsigned key : {xRightCtrl, xLeftAlt}) {
        const unsigned modifier = key == xLeftAlt ? Mod1Mask : ControlMask; // as the app sees it
        for (const bool onKeyboard : {true, false}) {
            for (const Moment moment : {Moment::beforeThePostLooks, Moment::whileLifted, Moment::afterThePutBack}) {
                SCOPED_TRACE(::testing::Message() << "key " << key << (onKeyboard ? " on the keyboard" : " by XTest")
                                                  << ", moment " << int(moment));
                {
                    std::lock_guard lock(mutex);
                    windowKeys.clear();
                    windowKeyModifiers.clear();
                }
                const auto hold = [&](bool down) {
                    if (onKeyboard) {
                        physicalKey(key, down);
                    } else {
                        userKey(key, down);
                        syncClient();
                    }
                };
                hold(true);
                switch (moment) {
                case Moment::beforeThePostLooks:
                    hold(false);
                    ASSERT_TRUE(poster.postKeyChord(0, 0));
                    break;
                case Moment::whileLifted:
                    XGrabKeyboard(freezer, DefaultRootWindow(freezer), False, GrabModeAsync, GrabModeSync,
                                  CurrentTime);
                    XSync(freezer, False);
                    hold(false);
                    ASSERT_TRUE(poster.postKeyChord(0, 0));
                    XUngrabKeyboard(freezer, CurrentTime);
                    XSync(freezer, False);
                    break;
                case Moment::afterThePutBack:
                    ASSERT_TRUE(poster.postKeyChord(0, 0)); // the server has handled all of it when this returns
                    hold(false);
                    break;
                }
                EXPECT_TRUE(pumpUntil([&] {
                    char keymap[32] = {};
                    XQueryKeymap(client->display(), keymap);
                    return ((keymap[key / 8] >> (key % 8)) & 1) == 0 && !heldOnTestDevice(key);
                })) << "the key stays down";
                physicalKey(xA, true);
                physicalKey(xA, false);
                ASSERT_TRUE(pumpUntil([&] { return std::count(windowKeys.begin(), windowKeys.end(), xA) == 2; }));
                std::lock_guard lock(mutex);
                for (std::size_t i = 0; i < windowKeys.size(); ++i) {
                    if (windowKeys[i] != xA) continue;
                    EXPECT_EQ(windowKeyModifiers[i] & modifier, 0u) << "the chord, then the user's key";
                }
            }
        }
    }
    XCloseDisplay(freezer);
}

// A drag is the app's too: it goes past the capture's grab of the pointer, without the trigger's Control.
TEST_F(X11InputBackend, ADragPressesAtItsStartAndReleasesAtItsEndPastTheCapture) {
    openAppWindow();
    auto capture = std::make_shared<X11InputCapture>(x11, scheduler);
    X11SyntheticInputPoster poster(x11, ledger, scheduler, capture);
    userKey(xRightCtrl, true);
    syncClient();
    std::vector<int> clicks;
    auto held = capture->capture([](const CapturedKey&) { return true; },
                                 [&](int button, bool, double) { return clicks.push_back(button), true; });
    ASSERT_TRUE(held.hasPointer);
    ASSERT_TRUE(poster.postDrag({200, 500}, {242, 500}));
    const auto dragged = [&] {
        return std::find(windowMotionButtons.begin(), windowMotionButtons.end(), unsigned(Button1Mask)) !=
               windowMotionButtons.end();
    };
    ASSERT_TRUE(pumpUntil([&] { return windowButtons.size() == 1 && dragged(); }));
    EXPECT_EQ(windowButtons, std::vector<unsigned>{1});
    EXPECT_EQ(windowButtonModifiers, std::vector<unsigned>{0}) << "the held trigger's Control is lifted";
    {
        std::lock_guard lock(mutex);
        // Pressed at (200, 300) on the X screen and dragged to the end with the button held.
        const auto drag = std::find(windowMotionButtons.begin(), windowMotionButtons.end(), unsigned(Button1Mask));
        EXPECT_EQ(windowMotion[std::size_t(drag - windowMotionButtons.begin())], (std::pair<int, int>{242, 300}));
    }
    EXPECT_EQ(capture->pointerLocation(), (Point{242, 500}));
    EXPECT_FALSE(inputIsFree());
    EXPECT_TRUE(clicks.empty()) << "the capture never sees the program's own clicks";
    held.release.disconnect();
    userKey(xRightCtrl, false);
    syncClient();
    ::Window root = 0, child = 0;
    int x = 0, y = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    XQueryPointer(client->display(), client->root(), &root, &child, &x, &y, &wx, &wy, &mask);
    EXPECT_EQ(mask & Button1Mask, 0u);
}

// The main thread stops answering (here: the test runs none of its tasks) while the program holds the user's input
// back. Within the watchdog's patience the input goes to the app after all: the Ring's frozen button press is
// replayed, an open Ring lets go of the keyboard and the pointer and hands on the key it held, a wheel turn goes on.
// When the main thread comes back, its late decisions change nothing.
TEST_F(X11InputBackend, AStalledMainThreadNeverKeepsTheUsersInput) {
    openAppWindow();
    X11InputCapture capture(x11, scheduler);
    int lost = 0;
    const auto lostWatch = capture.observeCaptureLost([&] { ++lost; });
    int ringCalls = 0;
    const auto ringTakesAll = [&](int, bool, double) {
        ++ringCalls;
        return true;
    };
    // The main thread comes back.
    const auto settle = [&] {
        syncClient();
        ASSERT_TRUE(pumpUntil([&] { return inputIsFree(); }));
        scheduler->runDue();
        EXPECT_EQ(ringCalls, 0) << "a lapsed decision never reaches the Ring";
        EXPECT_FALSE(heldOnTestDevice(xA));
        syncClient();
    };
    const auto forgetAppInput = [&] {
        std::lock_guard lock(mutex);
        windowKeys.clear();
        windowButtons.clear();
    };
    {
        SCOPED_TRACE("the Ring mouse button is grabbed");
        auto grab = capture.grabButton(3, ringTakesAll);
        ASSERT_TRUE(grab);
        userClick(8);
        ASSERT_TRUE(waitWithoutMainThread([&] { return windowButtons == std::vector<unsigned>{8}; }));
        physicalKey(xA, true);
        physicalKey(xA, false);
        ASSERT_TRUE(waitWithoutMainThread([&] { return windowKeys == std::vector<unsigned>{xA}; }));
        grab.reset();
        settle();
        EXPECT_EQ(lost, 0) << "no capture was live";
        forgetAppInput();
    }
    {
        SCOPED_TRACE("a Ring is open");
        auto captured = capture.capture(
            [&](const CapturedKey&) {
                ++ringCalls;
                return true;
            },
            ringTakesAll);
        ASSERT_TRUE(captured.hasKeyboard && captured.hasPointer);
        // The key the Ring held when the main thread stopped is handed on (while the user holds it, it stays down
        // on the XTest device); keys and clicks after it go to the app directly.
        physicalKey(xA, true);
        ASSERT_TRUE(waitWithoutMainThread([&] { return heldOnTestDevice(xA); }));
        physicalKey(xA, false);
        physicalKey(xK, true);
        physicalKey(xK, false);
        userClick(1);
        ASSERT_TRUE(waitWithoutMainThread([&] {
            return std::count(windowKeys.begin(), windowKeys.end(), xK) == 1 && windowButtons == std::vector<unsigned>{1};
        }));
        EXPECT_TRUE(waitWithoutMainThread([&] { return !heldOnTestDevice(xA); }))
            << "let go with the user's key, the main thread still stuck";
        settle();
        EXPECT_EQ(lost, 1) << "the capture's owner hears that its grabs were taken away";
        forgetAppInput();
    }
    {
        SCOPED_TRACE("the wheel is grabbed");
        auto tap = recordingTap(eventMaskBit(InputEventType::scrollWheel), TapVerdict::swallow);
        ASSERT_TRUE(taps->isWheelGrabbed());
        userClick(4);
        ASSERT_TRUE(waitWithoutMainThread([&] { return windowButtons == std::vector<unsigned>{4}; }));
        scheduler->runDue();
        EXPECT_TRUE(tapped.empty());
        // Answered in time, the wheel is the Ring's again.
        userClick(5);
        ASSERT_TRUE(pumpUntil([&] { return tapped.size() == 1; }));
        syncClient();
        EXPECT_EQ(windowButtons, std::vector<unsigned>{4});
    }
}

// A key the capture hands on is held down on the XTest device until the user lets go of it. Whichever way the
// program stops following the key, the hand-on lets go of it too, so no key stays down or repeats into the app.
TEST_F(X11InputBackend, AKeyHandedOnNeverStaysDown) {
    openAppWindow();
    enum class End { userLetsGoAfterTheRingClosed, captureGoes, programEndedByForce };
    for (const End end : {End::userLetsGoAfterTheRingClosed, End::captureGoes, End::programEndedByForce}) {
        SCOPED_TRACE(int(end));
        auto emergency = std::make_shared<EmergencyRelease>();
        auto capture = std::make_unique<X11InputCapture>(x11, scheduler, emergency);
        auto captured = capture->capture([](const CapturedKey&) { return false; }, nullptr);
        ASSERT_TRUE(captured.hasKeyboard);
        physicalKey(xA, true);
        ASSERT_TRUE(pumpUntil([&] { return heldOnTestDevice(xA); }));
        switch (end) {
        case End::userLetsGoAfterTheRingClosed:
            captured.release.disconnect();
            physicalKey(xA, false); // the main thread does nothing from here on
            break;
        case End::captureGoes:
            capture.reset();
            break;
        case End::programEndedByForce:
            emergency->releaseAll();
            break;
        }
        EXPECT_TRUE(waitWithoutMainThread([&] { return !heldOnTestDevice(xA); }));
        physicalKey(xA, false);
        captured.release.disconnect();
        capture.reset();
        scheduler->runDue();
        EXPECT_TRUE(inputIsFree());
    }
}

// A press and its release reach the app together or not at all, whenever the main thread is late. Each case clicks
// the Ring's button over the app while the main thread is held up at one moment, lets go of it, then clicks the left
// button: once the app has that click, it has all it will get of the Ring's button, and the pointer is free again,
// with the main thread still stuck.
enum class RingButtonMoment {
    // The press waits for the main thread, which never answers: the app gets the press and its release.
    pressUnanswered,
    // The press opened a capture of the pointer, which the main thread ends while the button is still down.
    ringClosesWhileHeld,
    // The press opened a capture, which then hears nothing back from the main thread about a key typed with the
    // button down, and lets go of the user's input.
    captureUnansweredWhileHeld,
};
struct RingButtonStall {
    int button;      // canonical
    unsigned xButton;
    RingButtonMoment moment;
};

void PrintTo(const RingButtonStall& stall, std::ostream* os) {
    *os << "button " << stall.xButton << ", moment " << static_cast<int>(stall.moment);
}

class X11RingButtonStall : public X11InputBackend, public ::testing::WithParamInterface<RingButtonStall> {};

TEST_P(X11RingButtonStall, APressAndItsReleaseReachTheAppTogetherOrNotAtAll) {
    const int button = GetParam().button;
    const unsigned xButton = GetParam().xButton;
    const RingButtonMoment moment = GetParam().moment;
    openAppWindow();
    X11InputCapture capture(x11, scheduler);
    std::optional<InputCapture::Capture> live;
    auto grab = capture.grabButton(button, [&](int, bool isDown, double) {
        if (isDown && !live) {
            live = capture.capture([](const CapturedKey&) { return true; }, [](int, bool, double) { return true; });
        }
        return true;
    });
    ASSERT_TRUE(grab);
    XTestFakeButtonEvent(client->display(), xButton, True, CurrentTime);
    syncClient();
    switch (moment) {
    case RingButtonMoment::pressUnanswered:
        ASSERT_TRUE(waitWithoutMainThread([&] { return appSawButton(xButton); }));
        break;
    case RingButtonMoment::ringClosesWhileHeld:
        ASSERT_TRUE(pumpUntil([&] { return live.has_value(); }));
        ASSERT_TRUE(live->hasPointer);
        live.reset();
        break;
    case RingButtonMoment::captureUnansweredWhileHeld:
        ASSERT_TRUE(pumpUntil([&] { return live.has_value(); }));
        ASSERT_TRUE(live->hasKeyboard && live->hasPointer);
        physicalKey(xA, true);
        physicalKey(xA, false);
        ASSERT_TRUE(waitWithoutMainThread([&] { return windowKeys == std::vector<unsigned>{xA}; }))
            << "the capture gave up and handed the key on";
        break;
    }
    // A right click while the button is held goes where the button's release goes.
    userClick(3);
    XTestFakeButtonEvent(client->display(), xButton, False, CurrentTime);
    userClick(1);
    ASSERT_TRUE(waitWithoutMainThread([&] { return appGotClick(1); })) << clicksSeen();
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(brokenClicks(), "");
        EXPECT_EQ(appSawButton(xButton), moment == RingButtonMoment::pressUnanswered)
            << "a press the program took is the program's, with its release";
        EXPECT_EQ(appSawButton(3), moment == RingButtonMoment::pressUnanswered);
    }
    EXPECT_TRUE(waitWithoutMainThread([&] { return inputIsFree(); }));
    // The main thread comes back; its late answers change nothing.
    scheduler->runDue();
    live.reset();
    grab.reset();
    syncClient();
    EXPECT_TRUE(pumpUntil([&] { return inputIsFree(); }));
    std::lock_guard lock(mutex);
    EXPECT_EQ(brokenClicks(), "");
}

std::vector<RingButtonStall> everyRingButtonAndMoment() {
    std::vector<RingButtonStall> cases;
    for (const auto& [button, xButton] : std::vector<std::pair<int, unsigned>>{{2, 2}, {3, 8}, {4, 9}}) {
        for (const RingButtonMoment moment : {RingButtonMoment::pressUnanswered, RingButtonMoment::ringClosesWhileHeld,
                                              RingButtonMoment::captureUnansweredWhileHeld}) {
            cases.push_back({button, xButton, moment});
        }
    }
    return cases;
}

std::string nameOf(const ::testing::TestParamInfo<RingButtonStall>& info) {
    static const char* const moments[] = {"PressUnanswered", "RingClosesWhileHeld", "CaptureUnansweredWhileHeld"};
    return "Button" + std::to_string(info.param.xButton) + moments[static_cast<int>(info.param.moment)];
}

INSTANTIATE_TEST_SUITE_P(EveryRingButtonAndMoment, X11RingButtonStall, ::testing::ValuesIn(everyRingButtonAndMoment()),
                         nameOf);

// The wheel's notch is a press and a release of one button: the app gets both or neither, whatever the main thread
// does with the press meanwhile.
TEST_F(X11InputBackend, AWheelNotchReachesTheAppWholeOrNotAtAll) {
    openAppWindow();
    X11InputCapture capture(x11, scheduler);
    enum class Moment { opensACaptureOfKeys, endsItsTap, unanswered };
    for (const Moment moment : {Moment::opensACaptureOfKeys, Moment::endsItsTap, Moment::unanswered}) {
        SCOPED_TRACE(static_cast<int>(moment));
        std::optional<InputCapture::Capture> live;
        std::unique_ptr<EventTapPort> tap;
        int turns = 0;
        tap = taps->createTap(eventMaskBit(InputEventType::scrollWheel), [&](const InputEvent&) {
            ++turns;
            // As a Ring the trigger and the wheel open does: it takes the keys, not the pointer.
            if (moment == Moment::opensACaptureOfKeys) live = capture.capture([](const CapturedKey&) { return true; }, nullptr);
            if (moment == Moment::endsItsTap) tap->setEnabled(false);
            return TapVerdict::swallow;
        });
        tap->setEnabled(true);
        ASSERT_TRUE(taps->isWheelGrabbed());
        {
            std::lock_guard lock(mutex);
            windowClicks.clear();
        }
        userClick(4);
        if (moment == Moment::unanswered) {
            ASSERT_TRUE(waitWithoutMainThread([&] { return appSawButton(4); }));
        } else {
            ASSERT_TRUE(pumpUntil([&] { return turns == 1; }));
        }
        userClick(1);
        ASSERT_TRUE(waitWithoutMainThread([&] { return appGotClick(1); })) << clicksSeen();
        {
            std::lock_guard lock(mutex);
            EXPECT_EQ(brokenClicks(), "");
            EXPECT_EQ(appSawButton(4), moment == Moment::unanswered);
        }
        scheduler->runDue();
        live.reset();
        tap.reset();
        syncClient();
        EXPECT_TRUE(pumpUntil([&] { return inputIsFree(); }));
        std::lock_guard lock(mutex);
        EXPECT_EQ(brokenClicks(), "");
    }
}

} // namespace
} // namespace orvane::linux_platform

