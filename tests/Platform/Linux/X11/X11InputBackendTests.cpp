// Google Test before the X headers, whose macros (None, Bool) would rewrite its names.
#include <gtest/gtest.h>

#include "Core/Actions/SyntheticInput.hpp"
#include "Core/Input/GlobalEventTap.hpp"
#include "Core/Support/Log.hpp"
#include "Platform/Linux/X11/X11EventTapService.hpp"
#include "Platform/Linux/X11/X11HotkeyService.hpp"
#include "Platform/Linux/X11/X11InputCapture.hpp"
#include "Platform/Linux/X11/X11SyntheticInputPoster.hpp"
#include "Platform/Linux/X11/X11TestKeyCodes.hpp"
#include "Support/TestXServer.hpp"

#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>

#include <chrono>
#include <mutex>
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
            if (event.type == ButtonPress) windowButtons.push_back(event.xbutton.button);
            if (event.type == KeyPress) {
                windowKeys.push_back(event.xkey.keycode);
                windowKeyModifiers.push_back(event.xkey.state & (ShiftMask | ControlMask | Mod1Mask));
            }
        });
    }

    // Waits (bounded) for the server's answer to reach the main thread.
    template <typename Predicate>
    bool pumpUntil(Predicate done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            scheduler->runDue();
            {
                std::lock_guard lock(mutex);
                if (done()) return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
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

    // An ordinary app window under the pointer that listens to button presses.
    ::Window openAppWindow() {
        Display* dpy = client->display();
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.event_mask = ButtonPressMask | KeyPressMask;
        const Window window = XCreateWindow(dpy, client->root(), 0, 0, 1280, 800, 0, CopyFromParent, InputOutput,
                                            CopyFromParent, CWOverrideRedirect | CWEventMask, &attributes);
        XMapRaised(dpy, window);
        syncClient();
        XSetInputFocus(dpy, window, RevertToPointerRoot, CurrentTime);
        XTestFakeMotionEvent(dpy, -1, 400, 300, CurrentTime);
        syncClient();
        return window;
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

    // Whether another client can take the wheel, the whole pointer and the keyboard: nothing of ours is left.
    bool inputIsFree() {
        Display* dpy = client->display();
        int pointer = 0;
        XIGetClientPointer(dpy, None, &pointer);
        unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
        XISetMask(bits, XI_ButtonPress);
        XIEventMask mask{pointer, sizeof bits, bits};
        XIGrabModifiers modifiers{static_cast<int>(XIAnyModifier), 0};
        int refused = 0;
        const int error = client->checked([&] {
            refused = XIGrabButton(dpy, pointer, 4, client->root(), None, XIGrabModeAsync, XIGrabModeAsync, False,
                                   &mask, 1, &modifiers);
        });
        XIUngrabButton(dpy, pointer, 4, client->root(), 1, &modifiers);
        const bool pointerFree =
            XGrabPointer(dpy, client->root(), False, 0, GrabModeAsync, GrabModeAsync, None, None, CurrentTime) ==
            GrabSuccess;
        XUngrabPointer(dpy, CurrentTime);
        const bool keyboardFree =
            XGrabKeyboard(dpy, client->root(), False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
        XUngrabKeyboard(dpy, CurrentTime);
        syncClient();
        return error == Success && refused == 0 && pointerFree && keyboardFree;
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
    std::vector<unsigned> windowKeys;
    std::vector<unsigned> windowKeyModifiers; // held with each of windowKeys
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
    EXPECT_FALSE(taps->isWheelGrabbed()); // ordinary scrolling never passes through the program

    userClick(5); // no trigger held: the app scrolls
    ASSERT_TRUE(pumpUntil([&] { return windowButtons.size() == 1; }));

    userKey(xRightCtrl, true);
    syncClient();
    ASSERT_TRUE(pumpUntil([&] { return taps->isWheelGrabbed(); }));
    EXPECT_EQ(triggerStates, std::vector<bool>{true});
    userClick(4);
    userClick(5);
    ASSERT_TRUE(pumpUntil([&] { return samples.size() == 2; }));
    EXPECT_EQ(samples[0].signedUnits, 1);
    EXPECT_EQ(samples[1].signedUnits, -1);
    EXPECT_TRUE(samples[0].isDiscreteMouseWheel);

    userKey(xRightCtrl, false);
    syncClient();
    ASSERT_TRUE(pumpUntil([&] { return !taps->isWheelGrabbed(); }));
    userClick(4); // the trigger is up again: the app scrolls, and this turn is the next thing it sees
    ASSERT_TRUE(pumpUntil([&] { return windowButtons.size() == 2; }));
    EXPECT_EQ(windowButtons, (std::vector<unsigned>{5, 4}));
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
    tap->setEnabled(false); // the gesture ends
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
        auto captured = capture.capture([](const CapturedKey&) { return true; }, [&](int button, bool isDown) {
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
    EXPECT_EQ(client->checked([&] {
        XGrabKey(client->display(), xK, ControlMask | Mod1Mask | LockMask, client->root(), False, GrabModeAsync,
                 GrabModeAsync);
    }),
              Success);
    XUngrabKey(client->display(), xK, AnyModifier, client->root());

    // Unregistered, the chord is free for others again.
    hotkey.reset();
    EXPECT_EQ(client->checked([&] {
        XGrabKey(client->display(), xT, ControlMask | ShiftMask, client->root(), False, GrabModeAsync,
                 GrabModeAsync);
    }),
              Success);
    XUngrabKey(client->display(), xT, AnyModifier, client->root());
}

// The hot key opened a Ring whose capture let go of the keyboard before the key went up: the release went to the
// app, and the next press still fires.
TEST_F(X11InputBackend, TheHotKeyFiresAgainAfterItsReleaseWentToTheApp) {
    openAppWindow();
    X11HotkeyService hotkeys(x11, scheduler);
    X11InputCapture capture(x11, scheduler);
    int fired = 0;
    auto handler = hotkeys.installPressedHandler([&](const HotkeyID&) { ++fired; });
    auto hotkey = hotkeys.registerHotkey(17, hotkey_modifiers::command | hotkey_modifiers::shift, HotkeyID{1, 1});
    ASSERT_TRUE(handler && hotkey);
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

TEST_F(X11InputBackend, TheRingButtonTakesItsPressesAndReplaysTheOthers) {
    openAppWindow();
    X11InputCapture capture(x11, scheduler);
    bool take = true;
    std::vector<std::pair<int, bool>> presses;
    auto grab = capture.grabButton(3, [&](int button, bool isDown) {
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
    int pointer = 0;
    XIGetClientPointer(dpy, None, &pointer);
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_ButtonPress);
    XIEventMask mask{pointer, sizeof bits, bits};
    XIGrabModifiers modifiers{static_cast<int>(XIAnyModifier), 0};
    XIGrabButton(dpy, pointer, 2, client->root(), None, XIGrabModeAsync, XIGrabModeAsync, False, &mask, 1,
                 &modifiers);
    syncClient();
    ScopedLogCapture log;
    EXPECT_FALSE(capture.grabButton(2, [](int, bool) { return true; }));
    EXPECT_TRUE(log.contains("another program holds mouse button 2"));
    XIUngrabButton(dpy, pointer, 2, client->root(), 1, &modifiers);
    syncClient();
    EXPECT_TRUE(inputIsFree());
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
            [&](int button, bool isDown) {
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
        auto captured = capture.capture([](const CapturedKey&) { return true; }, [](int, bool) { return true; });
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

// A posted drag presses the left button where it starts and lets go where it ends.
TEST_F(X11InputBackend, AChordWaitsUntilTheModifiersItDoesNotPressAreLetGo) {
    openAppWindow();
    X11SyntheticInputPoster poster(x11, ledger, scheduler);
    // Right Ctrl held (the Ring's trigger): Command-T presses Control itself and goes at once; a bare "a" goes
    // when Right Ctrl is let go, so the app never sees Ctrl+A.
    userKey(xRightCtrl, true);
    syncClient();
    ASSERT_TRUE(poster.postKeyChord(17, flags::command));
    ASSERT_TRUE(poster.postKeyChord(0, 0));
    ASSERT_TRUE(pumpUntil([&] { return windowKeys.size() >= 3; }));
    userKey(xRightCtrl, false);
    syncClient();
    ASSERT_TRUE(pumpUntil([&] { return windowKeys.size() >= 4; }));
    EXPECT_EQ(windowKeys, (std::vector<unsigned>{xRightCtrl, xLeftCtrl, xT, xA}));
    EXPECT_EQ(windowKeyModifiers, (std::vector<unsigned>{0, ControlMask, ControlMask, 0}));

    // Shift held past the poster's patience, twice: each chord is dropped, never sent late.
    windowKeys.clear();
    windowKeyModifiers.clear();
    for (int round = 0; round < 2; ++round) {
        userKey(xLeftShift, true);
        syncClient();
        ASSERT_TRUE(poster.postKeyChord(0, 0));
        scheduler->advance(X11SyntheticInputPoster::heldModifierPatience);
        userKey(xLeftShift, false);
        syncClient();
    }
    ASSERT_TRUE(poster.postKeyChord(17, 0));
    ASSERT_TRUE(pumpUntil([&] { return windowKeys.size() >= 3; }));
    EXPECT_EQ(windowKeys, (std::vector<unsigned>{xLeftShift, xLeftShift, xT}));
    EXPECT_EQ(windowKeyModifiers, (std::vector<unsigned>{0, 0, 0}));
}

TEST_F(X11InputBackend, ADragPressesAtItsStartAndReleasesAtItsEnd) {
    openAppWindow();
    X11SyntheticInputPoster poster(x11, ledger, scheduler);
    X11InputCapture capture(x11, scheduler);
    ASSERT_TRUE(poster.postDrag({200, 500}, {242, 500}));
    ASSERT_TRUE(pumpUntil([&] { return windowButtons.size() == 1; }));
    EXPECT_EQ(windowButtons, std::vector<unsigned>{1});
    EXPECT_EQ(capture.pointerLocation(), (Point{242, 500}));
    ::Window root = 0, child = 0;
    int x = 0, y = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    XQueryPointer(client->display(), client->root(), &root, &child, &x, &y, &wx, &wy, &mask);
    EXPECT_EQ(mask & Button1Mask, 0u);
}

} // namespace
} // namespace orvane::linux_platform
