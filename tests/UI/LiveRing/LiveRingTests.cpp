// Google Test before the X headers, whose macros (None, Bool) would rewrite its names.
#include <gtest/gtest.h>

#include "UI/LiveRing/LiveRing.hpp"
#include "UI/LiveRing/QtRingPanel.hpp"
#include "UI/Ring/RingPresentation.hpp"

#include "Core/Actions/SystemActions.hpp"
#include "Core/Actions/SystemKeyPoster.hpp"
#include "Core/Knob/Catalog/KnobLibrary.hpp"
#include "Core/Knob/Workspace/SliderTarget.hpp"
#include "Core/Ring/RingKeyPolicy.hpp"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "Platform/Linux/LinuxPlatform.hpp"
#include "Platform/Linux/TempFolder.hpp"
#include "Platform/Sim/SimAccessibilitySettings.hpp"
#include "Platform/Linux/X11/X11GrabWatchdog.hpp"
#include "Platform/Linux/X11/X11TestClients.hpp"
#include "Support/StandInCompositingManager.hpp"
#include "UI/Panels/QtOverlayPanels.hpp"

#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>

namespace orvane {
namespace {

using orvane::testing::X11TestClients;

// X key codes of the test's keyboard (evdev + 8).
constexpr unsigned kRightCtrl = 105, kDown = 116, kA = 38, kDigit3 = 12, kDigit6 = 15, kX = 53, kControlL = 37,
                   kAltL = 64, kShiftL = 50, kK = 45, kEscape = 9, kSpace = 65, kTab = 23;
// The same keys as the program names them.
constexpr std::uint16_t kProgramA = 0, kProgramX = 7, kProgramK = 40;

// Calls `onShow` when Qt shows a widget it watches (from a panel's second showing on, its window is mapped just
// before that; the keys are taken before either).
class ShowWatch : public QObject {
public:
    std::function<void()> onShow;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show && onShow) onShow();
        return false;
    }
};

// The whole live Ring on an X server with openbox, driven the way a user drives it: XTest keys while another
// app's window holds the focus.
class LiveRing : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server_ = new orvane::testing::TestXServer();
        if (!server_->problem().empty()) return;
        // The test's main thread is the program's: on a loaded machine it is slow, not stalled, and the grab
        // watchdog is to wait for it as long as the test does.
        ::setenv(linux_platform::X11GrabWatchdog::patienceVariable,
                 std::to_string(orvane::testing::kPatience.count()).c_str(), 1);
        ::setenv("DISPLAY", server_->display().c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        static int argc = 1;
        static char name[] = "ui_live_ring_tests";
        static char* argv[] = {name, nullptr};
        app_ = new QApplication(argc, argv);
    }
    static void TearDownTestSuite() {
        delete app_;
        app_ = nullptr;
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override {
        if (!server_->problem().empty()) GTEST_SKIP() << server_->problem();
        ::setenv("XDG_CONFIG_HOME", folder_.path().c_str(), 1);
        platform_ = linux_platform::makeLinuxPlatform(scheduler_);
        // The desktop's accessibility settings as the test switches them.
        platform_.accessibility = accessibility_;
        platform_.panels = std::make_shared<ui::QtOverlayPanels>(platform_.windows);
        coordinator_ = std::make_unique<SpinInputCoordinator>(platform_);
        coordinator_->start();
        LiveRingParts parts;
        SystemActions::Services actions;
        actions.workspace = platform_.workspace;
        actions.keys = std::make_shared<SystemKeyPoster>(platform_.workspace, SyntheticInput(platform_.syntheticInput));
        actions.scheduler = platform_.scheduler;
        parts.actions = std::make_shared<SystemActions>(std::move(actions));
        // The sixth slot types "x" into the app in front.
        std::vector<RingSlice> slots = Ring::everyday().slots();
        slots[5] = slots[5].withKind(RingSliceKind::action(RingAction::keystroke(KeyChord{kProgramX, {}})),
                                     std::nullopt);
        rings_ = {Ring("Typing", slots, Ring::everyday().centerKnob())};
        parts.rings = [this](const std::optional<std::string>&) { return RingCatalog::Resolution{rings_, {}, false}; };
        addParts(parts);
        parts.preparePanel = [this](RingPanelWidget& widget) {
            panel_ = &widget;
            ++panelsMade_;
            widget.installEventFilter(&showWatch_);
        };
        // Whether a Ring's key typed when the panel was about to go on screen could still reach the app: no grab of
        // the Ring's holds it, nor the keyboard held until those grabs are made.
        showWatch_.onShow = [this] { keyboardFreeAtShow_.push_back(ringKeysAreFree() && keyboardIsFree()); };
        adapter_ = makeLiveRing(platform_, *coordinator_, std::move(parts));
        adapter_->onOutput = [this](const RingOutput& output) { outputs_.push_back(output); };
        coordinator_->onRotaryEvent = [this](const RotaryEvent& event) { adapter_->receive(event); };
        adapter_->setHotkey(KeyChord{kProgramK, KeyChord::Modifiers{KeyChord::Modifiers::control.rawValue |
                                                                    KeyChord::Modifiers::option.rawValue}});
        adapter_->start();

        clients_ = std::make_unique<X11TestClients>(*server_);
        Display* dpy = clients_->display();
        app_window_ = clients_->open({::getpid(), "editor", "Editor", 100, 100, 400, 300, false});
        XSelectInput(dpy, app_window_, KeyPressMask);
        XSetInputFocus(dpy, app_window_, RevertToParent, CurrentTime);
        XTestFakeMotionEvent(dpy, -1, 640, 400, CurrentTime);
        XSync(dpy, False);
        ASSERT_TRUE(pumpUntil([&] { return focus() == app_window_; }));
        // The window manager names the editor as the active window only once it has seen the focus move. A Ring
        // opened before that opens over no app, and the editor's activation coming after is a switch of apps,
        // which closes it.
        ASSERT_TRUE(pumpUntil([&] {
            const std::optional<RunningApp> front = platform_.workspace->frontmostApp();
            return front && front->pid == ::getpid();
        })) << "the desktop names the editor as the app in front";
    }

    // What a fixture adds to the live Ring's parts.
    virtual void addParts(LiveRingParts&) {}

    void TearDown() override {
        adapter_.reset();
        coordinator_.reset();
        // A case that ended early may have left keys down; the next one starts with none.
        if (clients_) {
            Display* dpy = clients_->display();
            char down[32] = {};
            XQueryKeymap(dpy, down);
            for (unsigned code = 8; code < 256; ++code)
                if (down[code / 8] & (1 << (code % 8))) XTestFakeKeyEvent(dpy, code, False, CurrentTime);
            XSync(dpy, False);
        }
    }

    Window focus() {
        Window window = 0;
        int revert = 0;
        XGetInputFocus(clients_->display(), &window, &revert);
        return window;
    }

    // Runs the events (pump) until `done`. A failure says whether it waited the whole patience or gave up at once, an
    // earlier wait of the case having run out.
    ::testing::AssertionResult pumpUntil(const std::function<bool()>& done) {
        const bool waited = !waits_.outOfPatience();
        const auto turn = [&] {
            pump();
            return done();
        };
        if (waits_.until(turn, [] { std::this_thread::sleep_for(std::chrono::milliseconds(5)); }))
            return ::testing::AssertionSuccess();
        if (waited)
            return ::testing::AssertionFailure()
                   << "not within the tests' patience of "
                   << std::chrono::duration_cast<std::chrono::seconds>(orvane::testing::kPatience).count() << " s";
        return ::testing::AssertionFailure() << "not waited for: an earlier wait of this case ran out of patience";
    }

    // One turn of Qt, the main-thread tasks the back-ends posted and the app window's events.
    void pump() {
        QCoreApplication::processEvents();
        scheduler_->runDue();
        Display* dpy = clients_->display();
        while (XPending(dpy)) {
            XEvent event;
            XNextEvent(dpy, &event);
            // Modifiers reach the app on their way down (the trigger, the hot key's); the test looks at the rest.
            const bool isModifier = event.xkey.keycode == kRightCtrl || event.xkey.keycode == kControlL ||
                                    event.xkey.keycode == kAltL || event.xkey.keycode == kShiftL;
            if (event.type == KeyPress && event.xkey.window == app_window_ && !isModifier) {
                appKeys_.push_back(event.xkey.keycode);
                appKeyModifiers_.push_back(event.xkey.state & (ShiftMask | ControlMask | Mod1Mask | Mod4Mask));
            }
        }
    }

    void key(unsigned code, bool down) {
        XTestFakeKeyEvent(clients_->display(), code, down, CurrentTime);
        XSync(clients_->display(), False);
    }

    // Holds Right Ctrl (the Fn key) until the Ring opens and takes its keys, once the last key typed has cooled
    // down. `keys` are pressed with it, before it. A failure says which of those never came.
    ::testing::AssertionResult holdTrigger(const std::vector<unsigned>& keys = {}) {
        const auto cooling = [&] { return coordinator_->eventTap().isTypingCoolingDown(platform_.clock->now()); };
        if (auto cooled = pumpUntil([&] { return !cooling(); }); !cooled)
            return ::testing::AssertionFailure() << "the last key typed never cooled down: " << cooled.message();
        for (const unsigned code : keys) key(code, true);
        key(kRightCtrl, true);
        // The hold is timed by the input's own times: the test's clock only says when to look.
        if (auto opened = pumpUntil([&] {
                scheduler_->advance(RingKeyPolicy::fnHoldDelay);
                return adapter_->isOpen();
            });
            !opened)
            return ::testing::AssertionFailure() << "the Ring never opened while its trigger was held: "
                                                 << opened.message();
        // A key typed with the trigger this soon would be a shortcut, and the app's.
        scheduler_->advance(RingKeyPolicy::shortcutWindow);
        if (!adapter_->isOpen())
            return ::testing::AssertionFailure()
                   << "the Ring closed once the trigger had been held past a shortcut's time";
        return ::testing::AssertionSuccess();
    }

    // One notch of the mouse wheel: X button 4 scrolls up, 5 down.
    void wheel(unsigned button) {
        XTestFakeButtonEvent(clients_->display(), button, True, CurrentTime);
        XTestFakeButtonEvent(clients_->display(), button, False, CurrentTime);
        XSync(clients_->display(), False);
    }

    // The value of the Knob the open Ring adjusts, once it differs from `before`.
    std::optional<double> knobValueOtherThan(std::optional<double> before) {
        std::optional<double> value;
        pumpUntil([&] {
            const auto* adjusting = adapter_->overlay().model().session().state().as<RingSessionState::Adjusting>();
            if (adjusting && adjusting->knob.value() != before) value = adjusting->knob.value();
            return value.has_value();
        });
        return value;
    }

    bool isViewable(Window window) {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(clients_->display(), window, &attributes) && attributes.map_state == IsViewable;
    }

    bool keyboardIsFree() {
        Display* dpy = clients_->display();
        const bool free = XGrabKeyboard(dpy, DefaultRootWindow(dpy), False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
        XUngrabKeyboard(dpy, CurrentTime);
        XSync(dpy, False);
        return free;
    }

    bool pointerIsFree() {
        Display* dpy = clients_->display();
        const bool free = XGrabPointer(dpy, DefaultRootWindow(dpy), False, ButtonPressMask, GrabModeAsync,
                                       GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
        XUngrabPointer(dpy, CurrentTime);
        XSync(dpy, False);
        return free;
    }

    // Whether another program could grab Escape, one of the keys an open Ring takes.
    bool ringKeysAreFree() {
        Display* dpy = clients_->display();
        unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
        XISetMask(bits, XI_KeyPress);
        XIEventMask mask{XIAllMasterDevices, sizeof bits, bits};
        XIGrabModifiers none{0, 0};
        const int refused = XIGrabKeycode(dpy, XIAllMasterDevices, kEscape, DefaultRootWindow(dpy), XIGrabModeAsync,
                                          XIGrabModeAsync, False, &mask, 1, &none);
        XIUngrabKeycode(dpy, XIAllMasterDevices, kEscape, DefaultRootWindow(dpy), 1, &none);
        XSync(dpy, False);
        return refused == 0;
    }

    bool inputIsFree() { return pointerIsFree() && keyboardIsFree() && ringKeysAreFree(); }

    static orvane::testing::TestXServer* server_;
    static QApplication* app_;
    orvane::testing::TempFolder folder_;
    ManualClock clock_;
    std::shared_ptr<ManualScheduler> scheduler_ = std::make_shared<ManualScheduler>(clock_);
    Platform platform_;
    std::shared_ptr<sim::SimAccessibilitySettings> accessibility_ = std::make_shared<sim::SimAccessibilitySettings>();
    std::unique_ptr<SpinInputCoordinator> coordinator_;
    std::unique_ptr<RingInputAdapter> adapter_;
    RingPanelWidget* panel_ = nullptr;
    ShowWatch showWatch_;
    int panelsMade_ = 0;
    std::vector<Ring> rings_; // the Rings offered over every app
    std::vector<RingOutput> outputs_;
    std::unique_ptr<X11TestClients> clients_;
    Window app_window_ = 0;
    std::vector<unsigned> appKeys_;
    std::vector<unsigned> appKeyModifiers_; // the modifiers the app saw held with each of those keys
    std::vector<bool> keyboardFreeAtShow_;  // for each time the panel was about to show
    orvane::testing::CaseWaits waits_;
};

orvane::testing::TestXServer* LiveRing::server_ = nullptr;
QApplication* LiveRing::app_ = nullptr;

TEST_F(LiveRing, OpensAtThePointerTakesTheRingsKeysAndGivesEverythingBack) {
    ASSERT_TRUE(holdTrigger());
    ASSERT_TRUE(panel_);
    const Window panel = Window(panel_->winId());
    ASSERT_TRUE(pumpUntil([&] { return isViewable(panel); })) << "the panel is mapped";
    Window child = 0;
    int x = 0, y = 0;
    XTranslateCoordinates(clients_->display(), panel, DefaultRootWindow(clients_->display()), 0, 0, &x, &y, &child);
    EXPECT_EQ(x + panel_->width() / 2, 640) << "centred on the pointer";
    EXPECT_EQ(y + panel_->height() / 2, 400);
    EXPECT_EQ(focus(), app_window_) << "opening the Ring leaves the focus where it was";
    EXPECT_TRUE(adapter_->overlay().isCursorHidden());

    // An arrow turns the Ring's Knob and never reaches the app; letting go of the trigger commits the turn.
    key(kDown, true);
    key(kDown, false);
    ASSERT_TRUE(pumpUntil([&] { return adapter_->overlay().model().session().isTurnPinned(); }));
    key(kRightCtrl, false);
    // Both the Ring and the input engine see the trigger go up, though it went up while the Ring held the keyboard.
    ASSERT_TRUE(pumpUntil([&] { return !adapter_->isOpen() && !coordinator_->isModifierCurrentlyHeld(); }));
    ASSERT_FALSE(outputs_.empty());
    EXPECT_TRUE(std::holds_alternative<RingOutput::KnobCommitted>(outputs_.back().value()));
    EXPECT_TRUE(pumpUntil([&] { return inputIsFree(); })) << "keyboard and pointer are free again";
    EXPECT_FALSE(adapter_->overlay().isCursorHidden());
    EXPECT_TRUE(appKeys_.empty()) << "the arrow stayed with the Ring";

    // A digit fires its Action. The user lets go at once: the digit and the trigger go up while the digit that
    // closes the Ring is still on its way, and the trigger's release is not lost.
    ASSERT_TRUE(holdTrigger());
    key(kDigit6, true);
    key(kDigit6, false);
    key(kRightCtrl, false);
    ASSERT_TRUE(pumpUntil([&] { return !adapter_->isOpen() && !coordinator_->isModifierCurrentlyHeld(); }));
    EXPECT_TRUE(std::holds_alternative<RingOutput::Action>(outputs_.back().value()));

    // A key the Ring does not use closes it and reaches the app. The trigger pressed anew opens the Ring again.
    ASSERT_TRUE(holdTrigger());
    key(kA, true);
    key(kA, false);
    ASSERT_TRUE(pumpUntil([&] { return !adapter_->isOpen() && !appKeys_.empty(); }));
    EXPECT_EQ(appKeys_, (std::vector<unsigned>{kX, kA})) << "the digit's keystroke, then only the unused key";
    key(kRightCtrl, false);
    EXPECT_TRUE(pumpUntil([&] { return inputIsFree(); }));
    // The handed-on press is let go with the user's release, or the server would repeat it into the app.
    EXPECT_TRUE(pumpUntil([&] {
        char held[32] = {};
        XQueryKeymap(clients_->display(), held);
        return ((held[kA / 8] >> (kA % 8)) & 1) == 0;
    })) << "the unused key stays down";
    EXPECT_FALSE(adapter_->overlay().isCursorHidden());
    EXPECT_EQ(focus(), app_window_);
}

// The main thread is held back (the test runs none of its tasks) while the X server and the program's X thread go on,
// then gets all that came at once: it judges the trigger by when its input was made. Right Ctrl held half a second
// after a key was typed opens the Ring; held a tenth of a second after it (within the key's typing cool-down), or
// tapped, it opens none, even when the tap's release comes to a main thread that was held back past the hold's time
// once it had the press.
TEST_F(LiveRing, AMainThreadHeldBackJudgesTheTriggerByWhenItsInputWasMade) {
    enum class Trigger { held, tapped, tappedReleasedLate };
    struct Case {
        const char* name;
        bool typedFirst;
        unsigned after; // milliseconds after the key, the server makes the trigger's press
        Trigger trigger;
        bool opens;
    };
    const Case cases[] = {
        {"held half a second after a key", true, 500, Trigger::held, true},
        {"held a tenth of a second after a key", true, 100, Trigger::held, false},
        {"tapped", false, 0, Trigger::tapped, false},
        {"tapped, the release reaching the main thread after the hold's time", false, 0, Trigger::tappedReleasedLate,
         false},
        {"held", false, 0, Trigger::held, true},
    };
    Display* dpy = clients_->display();
    // Once the main thread has been handed all the input made so far.
    const auto catchUp = [&] {
        bool caughtUp = false;
        platform_.eventTaps->afterInputSoFar([&](double) { caughtUp = true; });
        return pumpUntil([&] { return caughtUp; });
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(pumpUntil([&] { return !coordinator_->eventTap().isTypingCoolingDown(platform_.clock->now()); }));
        const std::size_t closedBefore = outputs_.size();
        if (c.typedFirst) {
            XTestFakeKeyEvent(dpy, kA, True, CurrentTime);
            XTestFakeKeyEvent(dpy, kA, False, CurrentTime);
        }
        XTestFakeKeyEvent(dpy, kRightCtrl, True, c.after);
        if (c.trigger == Trigger::tapped) XTestFakeKeyEvent(dpy, kRightCtrl, False, CurrentTime);
        if (c.trigger == Trigger::tappedReleasedLate) {
            // The server makes the release 40 ms after the press. The main thread has the press, then is held back
            // past the hold's time before the release reaches it.
            XTestFakeKeyEvent(dpy, kRightCtrl, False, 40);
            XFlush(dpy);
            ASSERT_TRUE(pumpUntil([&] { return coordinator_->isModifierCurrentlyHeld(); }));
            clock_.set(clock_.now() + RingKeyPolicy::fnHoldDelay);
        }
        XSync(dpy, False); // the server has made them all, the delayed ones included
        ASSERT_TRUE(catchUp());
        if (c.opens) {
            EXPECT_TRUE(pumpUntil([&] {
                scheduler_->advance(RingKeyPolicy::fnHoldDelay);
                return adapter_->isOpen();
            }));
        } else {
            scheduler_->advance(1);
            ASSERT_TRUE(catchUp()); // any hold's look at the input came before
            EXPECT_FALSE(adapter_->isOpen());
            EXPECT_EQ(outputs_.size(), closedBefore) << "the Ring opened and closed";
        }
        if (c.trigger == Trigger::held) key(kRightCtrl, false);
        ASSERT_TRUE(pumpUntil([&] { return !adapter_->isOpen() && inputIsFree(); }));
        scheduler_->advance(RingOverlayController::closeDelay + RingOverlayController::fireCloseExtra);
    }
}

TEST_F(LiveRing, TheWheelTurnsTheOpenRingsKnobOneDetentANotch) {
    // The Ring holds the pointer while it is open; each notch still reaches it.
    ASSERT_TRUE(holdTrigger());
    wheel(5);
    const auto first = knobValueOtherThan(std::nullopt);
    ASSERT_TRUE(first) << "the wheel engages the hub's Knob";
    const auto* adjusting = adapter_->overlay().model().session().state().as<RingSessionState::Adjusting>();
    const double step = adjusting->knob.step();
    wheel(4);
    EXPECT_EQ(knobValueOtherThan(first), *first + step) << "one notch up, one detent";
    wheel(5);
    EXPECT_EQ(knobValueOtherThan(*first + step), first) << "one notch down, one detent";
    key(kRightCtrl, false);
    ASSERT_TRUE(pumpUntil([&] { return !adapter_->isOpen(); }));
    EXPECT_TRUE(std::holds_alternative<RingOutput::KnobCommitted>(outputs_.back().value()));
    EXPECT_TRUE(pumpUntil([&] { return inputIsFree(); }));

    // No Ring open: the trigger held and a notch open the Ring, which is its opening and no turn; the next notches
    // turn it.
    ASSERT_TRUE(pumpUntil([&] { return !coordinator_->eventTap().isTypingCoolingDown(platform_.clock->now()); }));
    key(kRightCtrl, true);
    ASSERT_TRUE(pumpUntil([&] { return coordinator_->isModifierCurrentlyHeld(); }));
    wheel(4);
    ASSERT_TRUE(pumpUntil([&] { return adapter_->isOpen(); }));
    EXPECT_TRUE(adapter_->overlay().model().session().state().is<RingSessionState::Selecting>());
    wheel(4);
    const auto turned = knobValueOtherThan(std::nullopt);
    ASSERT_TRUE(turned);
    wheel(4);
    EXPECT_EQ(knobValueOtherThan(turned), *turned + step);
    key(kRightCtrl, false);
    ASSERT_TRUE(pumpUntil([&] { return !adapter_->isOpen(); }));
    EXPECT_TRUE(pumpUntil([&] { return inputIsFree(); }));
    EXPECT_TRUE(appKeys_.empty()) << ::testing::PrintToString(appKeys_);
}

TEST_F(LiveRing, ThePointerMovesTheRingsPointerWhileTheRingHoldsIt) {
    ASSERT_TRUE(holdTrigger());
    ASSERT_TRUE(pumpUntil([&] { return !inputIsFree(); })) << "the Ring holds the pointer";
    const auto& marker = adapter_->overlay().model().pointerPosition();
    const Point start = marker.get();
    // Right and up on screen: the marker follows, y up.
    XTestFakeMotionEvent(clients_->display(), -1, 700, 360, CurrentTime);
    XSync(clients_->display(), False);
    EXPECT_TRUE(pumpUntil([&] { return marker.get().x > start.x && marker.get().y > start.y; }))
        << "the marker stayed at " << marker.get().x << ", " << marker.get().y;
    key(kRightCtrl, false);
    ASSERT_TRUE(pumpUntil([&] { return !adapter_->isOpen(); }));
    EXPECT_TRUE(pumpUntil([&] { return inputIsFree(); }));
}

// A digit fires its slice's keystroke into the app in front, whichever way the Ring opened: with the trigger held
// (the trigger goes up for the keystroke, so the app gets "x", not Ctrl+X), or with the hot key and
// nothing held. A hot-key Ring's panel only ever shows once the Ring holds its keys or the keyboard until it does,
// so no key typed at the sight of it goes astray; a Ring the trigger opened takes them a moment later, once a shortcut typed with the trigger
// would have come.
TEST_F(LiveRing, ADigitTypesItsKeystrokeIntoTheAppHoweverTheRingOpened) {
    for (const bool withHotKey : {false, true}) {
        SCOPED_TRACE(withHotKey ? "hot key" : "trigger held");
        appKeys_.clear();
        appKeyModifiers_.clear();
        keyboardFreeAtShow_.clear();
        if (withHotKey) {
            key(kControlL, true);
            key(kAltL, true);
            key(kK, true);
            key(kK, false);
            key(kAltL, false);
            key(kControlL, false);
            ASSERT_TRUE(pumpUntil([&] { return adapter_->isOpen(); }));
        } else {
            ASSERT_TRUE(holdTrigger());
        }
        EXPECT_EQ(keyboardFreeAtShow_, std::vector<bool>{!withHotKey}) << "the Ring's keys when the panel shows";
        key(kDigit6, true);
        key(kDigit6, false);
        ASSERT_TRUE(pumpUntil([&] { return !adapter_->isOpen(); }));
        EXPECT_TRUE(std::holds_alternative<RingOutput::Action>(outputs_.back().value()));
        if (!withHotKey) key(kRightCtrl, false);
        ASSERT_TRUE(pumpUntil([&] { return !appKeys_.empty() && inputIsFree(); }));
        EXPECT_EQ(appKeys_, std::vector<unsigned>{kX});
        EXPECT_EQ(appKeyModifiers_, std::vector<unsigned>{0});
        EXPECT_TRUE(pumpUntil([&] { return !coordinator_->isModifierCurrentlyHeld(); }));
        // The panel goes after its closing motion, so the next Ring shows it anew.
        scheduler_->advance(RingOverlayController::closeDelay + RingOverlayController::fireCloseExtra);
        ASSERT_TRUE(pumpUntil([&] { return !isViewable(Window(panel_->winId())); }));
    }
}

// Input that comes the moment the panel goes on screen, whichever way the Ring opened: the user answers what they
// see at once (letting go of the hot key first). A notch of the wheel turns the hub's Knob, Esc closes the Ring;
// neither reaches the app. Only Esc that quick after the trigger went down is a Ctrl+Esc typed with it: the app
// gets that, and the Ring closes.
TEST_F(LiveRing, AWheelNotchOrEscAtTheSightOfThePanelReachesTheRing) {
    for (const bool withHotKey : {true, false}) {
        for (const bool withWheel : {true, false}) {
            SCOPED_TRACE(std::string(withHotKey ? "hot key, " : "trigger held, ") + (withWheel ? "wheel" : "Esc"));
            appKeys_.clear();
            appKeyModifiers_.clear();
            bool sent = false;
            // Sent while the panel is about to show, so the server has it before the Ring's main thread goes on;
            // the short wait lets it reach the program's input thread first, as a quick user's would.
            showWatch_.onShow = [&] {
                if (sent) return;
                sent = true;
                if (withHotKey) {
                    key(kK, false);
                    key(kAltL, false);
                    key(kControlL, false);
                }
                if (withWheel) {
                    wheel(4);
                } else {
                    key(kEscape, true);
                    key(kEscape, false);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            };
            ASSERT_TRUE(pumpUntil([&] { return !coordinator_->eventTap().isTypingCoolingDown(platform_.clock->now()); }));
            if (withHotKey) {
                key(kControlL, true);
                key(kAltL, true);
                key(kK, true);
            } else {
                key(kRightCtrl, true);
            }
            ASSERT_TRUE(pumpUntil([&] {
                scheduler_->advance(RingKeyPolicy::fnHoldDelay);
                return sent;
            }));
            if (withWheel) {
                EXPECT_TRUE(knobValueOtherThan(std::nullopt)) << "the first notch turns the hub's Knob";
                // Esc puts the Knob back; a second one closes the hot key's Ring, letting go closes the other.
                if (!withHotKey) scheduler_->advance(RingKeyPolicy::shortcutWindow);
                key(kEscape, true);
                key(kEscape, false);
                if (withHotKey) {
                    key(kEscape, true);
                    key(kEscape, false);
                }
            }
            if (!withHotKey && !withWheel) {
                EXPECT_TRUE(pumpUntil([&] { return !adapter_->isOpen(); })) << "Ctrl+Esc closes the Ring";
            }
            if (!withHotKey) key(kRightCtrl, false);
            EXPECT_TRUE(pumpUntil([&] { return !adapter_->isOpen(); })) << "Esc closes the Ring";
            EXPECT_TRUE(pumpUntil([&] { return inputIsFree() && !coordinator_->isModifierCurrentlyHeld(); }));
            if (withHotKey || withWheel) {
                EXPECT_TRUE(appKeys_.empty()) << ::testing::PrintToString(appKeys_);
            } else {
                EXPECT_EQ(appKeys_, std::vector<unsigned>{kEscape});
                EXPECT_EQ(appKeyModifiers_, std::vector<unsigned>{ControlMask});
                EXPECT_TRUE(std::holds_alternative<RingOutput::Cancelled>(outputs_.back().value()));
            }
            showWatch_.onShow = nullptr;
            scheduler_->advance(RingOverlayController::closeDelay + RingOverlayController::fireCloseExtra);
            ASSERT_TRUE(pumpUntil([&] { return !isViewable(Window(panel_->winId())); }));
        }
    }
}

TEST_F(LiveRing, EveryRingShowsInTheOneWindowMadeBeforeTheFirst) {
    ASSERT_TRUE(panel_) << "the panel's window exists before any Ring";
    const Window window = Window(panel_->winId());
    EXPECT_FALSE(isViewable(window));
    for (int ring = 0; ring < 2; ++ring) {
        ASSERT_TRUE(holdTrigger());
        ASSERT_TRUE(pumpUntil([&] { return isViewable(window); })) << "Ring " << ring;
        EXPECT_EQ(focus(), app_window_);
        key(kRightCtrl, false);
        ASSERT_TRUE(pumpUntil([&] { return !adapter_->isOpen(); }));
        // Released after the closing motion: unmapped, yet kept for the next Ring.
        scheduler_->advance(RingOverlayController::closeDelay + RingOverlayController::fireCloseExtra);
        ASSERT_TRUE(pumpUntil([&] { return !isViewable(window); })) << "Ring " << ring;
        EXPECT_FALSE(adapter_->overlay().hasPanel());
    }
    EXPECT_EQ(panelsMade_, 1);
    EXPECT_EQ(Window(panel_->winId()), window);
}

// A Ring opened elsewhere than the last one maps where it opens, cut to its outline, as another client sees it: not
// where the last Ring stood, nor in the shape the last one closed with, and it is not moved once mapped.
TEST_F(LiveRing, ARingOpenedElsewhereMapsThereInItsOwnShape) {
    const Window window = Window(panel_->winId());
    const std::unique_ptr<Display, int (*)(Display*)> watching(XOpenDisplay(server_->display().c_str()), XCloseDisplay);
    Display* watch = watching.get();
    ASSERT_NE(watch, nullptr);
    int shapeEvent = 0, shapeError = 0;
    ASSERT_TRUE(XShapeQueryExtension(watch, &shapeEvent, &shapeError));
    XSelectInput(watch, DefaultRootWindow(watch), SubstructureNotifyMask);
    XShapeSelectInput(watch, window, ShapeNotifyMask);
    XSync(watch, False);
    const auto position = [&] {
        XWindowAttributes attributes{};
        XGetWindowAttributes(watch, window, &attributes);
        return QPoint(attributes.x, attributes.y);
    };
    const auto shapeExtent = [&] {
        Bool bounding = False, clip = False;
        int x = 0, y = 0, cx = 0, cy = 0;
        unsigned width = 0, height = 0, cw = 0, ch = 0;
        XShapeQueryExtents(watch, window, &bounding, &x, &y, &width, &height, &clip, &cx, &cy, &cw, &ch);
        return QRect(x, y, int(width), int(height));
    };
    struct Seen {
        QPoint mappedAt, restsAt;
        QRect shapeAtMap;
        bool movedOnceMapped = false;
    };
    // Opens a Ring at (x, y) and closes it again; the first step that fails ends the case.
    const auto openAt = [&](int x, int y, Seen& seen) {
        XTestFakeMotionEvent(clients_->display(), -1, x, y, CurrentTime);
        XSync(clients_->display(), False);
        XSync(watch, False);
        while (XPending(watch)) {
            XEvent ignored;
            XNextEvent(watch, &ignored);
        }
        QPoint at = position();
        QRect shape = shapeExtent();
        ASSERT_TRUE(holdTrigger());
        ASSERT_TRUE(pumpUntil([&] { return isViewable(window); }));
        ASSERT_TRUE(pumpUntil([&] { return adapter_->overlay().model().motion().fluid().isResting(); }));
        // The window's events from the trigger on, in the order the server sent them.
        XSync(watch, False);
        bool mapped = false;
        while (XPending(watch)) {
            XEvent event;
            XNextEvent(watch, &event);
            if (event.type == ConfigureNotify && event.xconfigure.window == window) {
                const QPoint now(event.xconfigure.x, event.xconfigure.y);
                if (mapped && now != at) seen.movedOnceMapped = true;
                at = now;
            } else if (event.type == MapNotify && event.xmap.window == window && !mapped) {
                mapped = true;
                seen.mappedAt = at;
                seen.shapeAtMap = shape;
            } else if (event.type == shapeEvent + ShapeNotify) {
                const auto& changed = reinterpret_cast<const XShapeEvent&>(event);
                if (changed.window == window && changed.kind == ShapeBounding)
                    shape = QRect(changed.x, changed.y, int(changed.width), int(changed.height));
            }
        }
        EXPECT_TRUE(mapped);
        seen.restsAt = position();
        key(kRightCtrl, false);
        ASSERT_TRUE(pumpUntil([&] { return !adapter_->isOpen(); }));
        scheduler_->advance(RingOverlayController::closeDelay + RingOverlayController::fireCloseExtra);
        ASSERT_TRUE(pumpUntil([&] { return !isViewable(window); }));
    };

    Seen first, second, third;
    ASSERT_NO_FATAL_FAILURE(openAt(640, 400, first));
    ASSERT_NO_FATAL_FAILURE(openAt(300, 250, second));
    ASSERT_NO_FATAL_FAILURE(openAt(300, 250, third));
    for (const Seen* seen : {&first, &second, &third}) {
        EXPECT_EQ(seen->mappedAt, seen->restsAt);
        EXPECT_FALSE(seen->movedOnceMapped);
        EXPECT_GT(seen->shapeAtMap.width(), 0);
        // Each Ring of one size opens in one outline.
        EXPECT_EQ(seen->shapeAtMap, first.shapeAtMap);
    }
    EXPECT_NE(second.mappedAt, first.mappedAt);
}

// The frame clock asks the window for an update after every tick to learn when the next frame is due; the window
// would repaint the whole Ring on each such request. An opening paints each of its frames once.
TEST_F(LiveRing, EachFrameOfAnOpeningIsPaintedOnce) {
    int frames = 0, paints = 0;
    bool unpainted = false;
    const Connection published = adapter_->overlay().model().motion().observeFrame([&](const RingFluid::Frame&) {
        ++frames;
        unpainted = true;
    });
    panel_->onPainted = [&] {
        ++paints;
        unpainted = false;
    };
    ASSERT_TRUE(holdTrigger());
    ASSERT_TRUE(pumpUntil([&] { return adapter_->overlay().model().motion().fluid().isResting(); }));
    // Let any request still on its way arrive.
    const auto after = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    pumpUntil([&] { return std::chrono::steady_clock::now() >= after; });
    EXPECT_GT(frames, 4) << "the opening moves"; // a loaded machine steps in larger strides, so fewer frames
    // The Ring's first content and the window's map may add a paint each; frames published before the window
    // shows are painted as one.
    EXPECT_LE(paints, frames + 2) << frames << " frames";
    EXPECT_FALSE(unpainted) << "the Ring at rest is shown";
    panel_->onPainted = nullptr;
    key(kRightCtrl, false);
    ASSERT_TRUE(pumpUntil([&] { return !adapter_->isOpen(); }));
}

// What the hub learns while the Ring rests (a player's late answer, its cover) comes with no new frame of the Ring's
// motion: it is on the screen at once all the same.
TEST_F(LiveRing, WhatTheHubLearnsWhileTheRingRestsShowsAtOnce) {
    Display* dpy = clients_->display();
    const Window root = DefaultRootWindow(dpy);
    // The hub, on the screen: the Ring opens centred on (640, 400).
    const auto hubOnScreen = [&] {
        XImage* image = XGetImage(dpy, root, 640 - 50, 400 - 50, 100, 100, AllPlanes, ZPixmap);
        QImage hub(100, 100, QImage::Format_RGB32);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) hub.setPixel(x, y, image ? QRgb(XGetPixel(image, x, y)) : 0);
        if (image) XDestroyImage(image);
        return hub;
    };
    ASSERT_TRUE(holdTrigger());
    ASSERT_TRUE(pumpUntil([&] { return isViewable(Window(panel_->winId())); }));
    RingPresentation& model = adapter_->overlay().model();
    ASSERT_TRUE(pumpUntil([&] { return model.motion().fluid().isResting(); }));
    // Let the frame the Ring rests on reach the screen.
    const auto settled = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    pumpUntil([&] { return std::chrono::steady_clock::now() >= settled; });

    const QImage named = hubOnScreen();
    model.setHub(RingHub{nullptr, true, "Late Answer", std::string("Music Box"), {}});
    EXPECT_TRUE(pumpUntil([&] { return hubOnScreen() != named; })) << "the player's answer";
    EXPECT_TRUE(model.motion().fluid().isResting());

    // Then its cover, a magenta square, fills the hub under a veil.
    auto cover = std::make_shared<const PixelImage>(64, 64, 0xffff00ffu);
    model.setHub(RingHub{cover, true, "Late Answer", std::string("Music Box"), {}});
    const auto magenta = [](QRgb pixel) { return qRed(pixel) > 100 && qBlue(pixel) > 100 && qGreen(pixel) < 60; };
    EXPECT_TRUE(pumpUntil([&] {
        const QImage hub = hubOnScreen();
        return magenta(hub.pixel(50, 5)) && magenta(hub.pixel(50, 95));
    })) << "the cover";

    key(kRightCtrl, false);
    ASSERT_TRUE(pumpUntil([&] { return !adapter_->isOpen(); }));
}

// A screen reader finds the Ring by its panel's name, which says what the Ring shows as it changes; the desktop's
// Reduce Motion, switched while the program runs, tunes the Ring's motion.
TEST_F(LiveRing, ThePanelIsNamedForScreenReadersAndTheMotionFollowsReduceMotion) {
    accessibility_->set({true, false});
    RingMotionDriver& motion = adapter_->overlay().model().motion();
    EXPECT_TRUE(motion.reduceMotion());
    ASSERT_TRUE(holdTrigger());
    ASSERT_TRUE(pumpUntil([&] { return panel_->accessibleName() == "Typing Ring. 8 slices. Select a direction"; }))
        << panel_->accessibleName().toStdString();
    accessibility_->set({false, false});
    EXPECT_FALSE(motion.reduceMotion());
    // Down turns the centre Knob: the name gives its value.
    key(kDown, true);
    key(kDown, false);
    EXPECT_TRUE(pumpUntil([&] {
        const QString name = panel_->accessibleName();
        return name.startsWith("Typing Ring. 8 slices. ") && name.endsWith("%");
    })) << panel_->accessibleName().toStdString();
    key(kRightCtrl, false);
    ASSERT_TRUE(pumpUntil([&] { return !adapter_->isOpen(); }));
}

// The window made ahead of the first Ring draws a Ring in the look the program is given: a Ring of the user's
// size, style and material then opens with its glass, hub and slices kept. Without it the window draws the default
// look, and such a Ring draws them all anew. Once the program has let go of its fonts, the window no panel holds
// draws the first Ring ahead again, every part afresh, in the look the program gives by then (the user may have
// changed it in the settings); a window a panel holds is left alone.
TEST_F(LiveRing, TheWindowMadeAheadDrawsTheFirstRingInTheUsersLook) {
    enum class Given { atFirst, none, changedAndDrawnAgain };
    RingAppearance users;
    users.size = 1.5;
    users.style = RingStyle::floatingPlates;
    users.material = RingMaterial::solid;
    users.labels = RingLabelPosition::under;
    const auto panels = std::dynamic_pointer_cast<ui::QtOverlayPanels>(platform_.panels);
    for (const Given given : {Given::atFirst, Given::none, Given::changedAndDrawnAgain}) {
        SCOPED_TRACE(given == Given::atFirst ? "the user's look given"
                     : given == Given::none  ? "no look given"
                                             : "the look changed, then drawn ahead again");
        RingAppearance look = given == Given::atFirst ? users : RingAppearance{};
        RingPanelWidget* widget = nullptr;
        const RingPanelFactory factory = QtRingPanel::factory(
            panels, platform_.clock, [&](RingPanelWidget& made) { widget = &made; },
            given != Given::none ? std::function<RingPanelContent()>([&] {
                return RingPanelContent{nullptr, look, look.size, nullptr, ColorScheme::light, false};
            })
                                 : nullptr);
        ASSERT_TRUE(widget);
        if (given == Given::changedAndDrawnAgain) {
            look = users;
            QtRingPanel::prewarmAgain();
            const int drawn = widget->viewCache().drawCount();
            QtRingPanel::prewarmAgain();
            EXPECT_GT(widget->viewCache().drawCount(), drawn) << "every part is drawn afresh, its fonts loaded with it";
        }
        const int drawnAhead = widget->viewCache().drawCount();

        RingPresentation ring({}, scheduler_, platform_.clock);
        ring.begin({}, {});
        ring.motion().snap();
        ring.motion().wake();
        const double side = RingResolverConfiguration::canvasDiameter * users.size;
        std::unique_ptr<RingPanel> panel = factory({{0, 0}, side, side}, false);
        ASSERT_TRUE(panel);
        panel->setContent(RingPanelContent{&ring, users, users.size, nullptr, ColorScheme::light, false});
        const QPixmap shown = widget->grab();
        EXPECT_FALSE(shown.isNull());
        if (given != Given::none) {
            EXPECT_EQ(widget->viewCache().drawCount(), drawnAhead) << "every picture of the resting Ring was kept";
        } else {
            EXPECT_GT(widget->viewCache().drawCount(), drawnAhead);
        }
        const int drawnShown = widget->viewCache().drawCount();
        look = RingAppearance{};
        QtRingPanel::prewarmAgain();
        EXPECT_EQ(widget->viewCache().drawCount(), drawnShown) << "the shown Ring's window drew nothing ahead";
        panel.reset();
    }
}

// Without a compositing manager the window's clear pixels show black, not the desktop: a Ring fading out as it
// closes would darken into a black disc until its window goes. Inside its outline the Ring is drawn over the desktop
// captured as it opened, so it fades into the desktop, whether its glass frosts that desktop or is solid (Reduce
// Transparency). The screen is read back frame after frame while the Ring closes.
TEST_F(LiveRing, ARingClosingWithoutACompositorFadesIntoTheDesktop) {
    Display* dpy = clients_->display();
    const Window root = DefaultRootWindow(dpy);
    XSetWindowBackground(dpy, root, 0xF07828); // an orange desktop
    XClearWindow(dpy, root);
    XSync(dpy, False);
    ASSERT_FALSE(platform_.compositor->isCompositing()) << "openbox composites nothing";
    // How many pixels of the screen where the Ring's window stands (centred on (640, 400)) are nearly black: a few
    // thousand in the resting Ring's own shadows and dark glass; a black disc adds tens of thousands.
    const int side = int(RingResolverConfiguration::canvasDiameter);
    const auto darkPixels = [&] {
        XImage* image = XGetImage(dpy, root, 640 - side / 2, 400 - side / 2, side, side, AllPlanes, ZPixmap);
        if (!image) return -1;
        const bool wholeWords = image->bits_per_pixel == 32;
        int dark = 0;
        if (wholeWords) {
            for (int y = 0; y < side; ++y) {
                const auto* row = reinterpret_cast<const std::uint32_t*>(image->data + y * image->bytes_per_line);
                for (int x = 0; x < side; ++x) {
                    const std::uint32_t p = row[x];
                    if (std::max({(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF}) < 0x30) ++dark;
                }
            }
        }
        XDestroyImage(image);
        return wholeWords ? dark : -1;
    };
    constexpr int kBlackDisc = 500;
    const RingMotionDriver& motion = adapter_->overlay().model().motion();

    for (const bool reduceTransparency : {false, true}) {
        SCOPED_TRACE(reduceTransparency ? "solid glass" : "frosted glass");
        accessibility_->set({false, reduceTransparency});
        ASSERT_TRUE(holdTrigger());
        ASSERT_TRUE(pumpUntil([&] { return isViewable(Window(panel_->winId())); }));
        ASSERT_TRUE(pumpUntil([&] { return panel_->desktopBehind() && motion.fluid().isResting(); }));
        const int resting = darkPixels();
        ASSERT_GE(resting, 0) << "the screen reads back in 32-bit pixels";

        // The frames of the close, until the faded Ring's last one has had time to reach the screen.
        bool faded = false;
        panel_->onPainted = [&] { faded = faded || motion.frame().opacity <= 0; };
        std::optional<std::chrono::steady_clock::time_point> fadedAt;
        int darkest = 0, frames = 0;
        double darkestAt = 1; // the Ring's opacity then
        key(kRightCtrl, false);
        ASSERT_TRUE(pumpUntil([&] {
            const double opacity = motion.frame().opacity;
            if (const int dark = darkPixels(); dark > darkest) {
                darkest = dark;
                darkestAt = opacity;
            }
            ++frames;
            const auto now = std::chrono::steady_clock::now();
            if (faded && !fadedAt) fadedAt = now;
            return fadedAt && now - *fadedAt > std::chrono::milliseconds(200);
        }));
        panel_->onPainted = nullptr;
        EXPECT_TRUE(isViewable(Window(panel_->winId()))) << "the window stays while the closing motion plays";
        EXPECT_LT(darkest, resting + kBlackDisc)
            << "the screen read " << frames << " times; the darkest with the Ring at " << darkestAt;

        scheduler_->advance(RingOverlayController::closeDelay + RingOverlayController::fireCloseExtra);
        ASSERT_TRUE(pumpUntil([&] { return !isViewable(Window(panel_->winId())); }));
    }
}

// Another client reading the screen where the Ring opens (centred on (640, 400)) over and over on a thread of its own,
// so the program's main thread being busy hides no frame: the darkest of what it read while it watched.
class RingAreaWatch {
public:
    struct Reading {
        int darkPixels = 0;  // nearly black pixels
        double glass = 0;    // the mean brightness (0…1) of points on the Ring's annulus
    };

    explicit RingAreaWatch(const std::string& display) : display_(XOpenDisplay(display.c_str())) {}
    ~RingAreaWatch() {
        stop();
        if (display_) XCloseDisplay(display_);
    }

    // One reading of the screen now; none when the screen cannot be read in 32-bit pixels.
    std::optional<Reading> read() {
        const int side = int(RingResolverConfiguration::canvasDiameter);
        XImage* image = XGetImage(display_, DefaultRootWindow(display_), 640 - side / 2, 400 - side / 2,
                                  unsigned(side), unsigned(side), AllPlanes, ZPixmap);
        if (!image || image->bits_per_pixel != 32) {
            if (image) XDestroyImage(image);
            return std::nullopt;
        }
        const auto pixel = [&](int x, int y) {
            return reinterpret_cast<const std::uint32_t*>(image->data + y * image->bytes_per_line)[x];
        };
        Reading reading;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const std::uint32_t p = pixel(x, y);
                if (std::max({(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF}) < 0x30) ++reading.darkPixels;
            }
        for (int degrees = 0; degrees < 360; degrees += 15) {
            const double angle = degrees * M_PI / 180;
            const std::uint32_t p =
                pixel(int(side / 2 + 140 * std::cos(angle)), int(side / 2 + 140 * std::sin(angle)));
            reading.glass += (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / (3 * 255.0 * 24);
        }
        XDestroyImage(image);
        return reading;
    }

    // Reads the screen over and over until stop(), keeping the darkest readings.
    void start() {
        darkest_ = {0, 1};
        reads_ = 0;
        running_ = true;
        thread_ = std::thread([this] {
            while (running_) {
                const auto reading = read();
                if (!reading) continue;
                std::lock_guard lock(mutex_);
                darkest_.darkPixels = std::max(darkest_.darkPixels, reading->darkPixels);
                darkest_.glass = std::min(darkest_.glass, reading->glass);
                ++reads_;
            }
        });
    }
    void stop() {
        running_ = false;
        if (thread_.joinable()) thread_.join();
    }
    Reading darkest() {
        std::lock_guard lock(mutex_);
        return darkest_;
    }
    int reads() {
        std::lock_guard lock(mutex_);
        return reads_;
    }

private:
    Display* display_;
    std::thread thread_;
    std::atomic<bool> running_ = false;
    std::mutex mutex_;
    Reading darkest_;
    int reads_ = 0;
};

// Without a compositing manager, an opening Ring shows no black disc (its window's clear pixels before the desktop
// captured behind it is drawn there) and no dark glass (its own gradient before the frost is ready): it looks no
// darker at any moment of its opening than at rest. Busy threads keep the machine loaded meanwhile, as the frost
// comes late on a loaded machine.
TEST_F(LiveRing, ARingOpeningWithoutACompositorShowsNoDarkFrame) {
    Display* dpy = clients_->display();
    const Window root = DefaultRootWindow(dpy);
    XSetWindowBackground(dpy, root, 0xF07828); // an orange desktop
    XClearWindow(dpy, root);
    XSync(dpy, False);
    ASSERT_FALSE(platform_.compositor->isCompositing()) << "openbox composites nothing";
    RingAreaWatch watch(server_->display());
    const RingMotionDriver& motion = adapter_->overlay().model().motion();
    std::atomic<bool> busy = true;
    std::vector<std::thread> load;
    for (int i = 0; i < 3; ++i)
        load.emplace_back([&busy] {
            volatile std::uint64_t spin = 0;
            while (busy) spin = spin + 1;
        });
    struct EndLoad {
        std::atomic<bool>& busy;
        std::vector<std::thread>& load;
        ~EndLoad() {
            busy = false;
            for (auto& thread : load) thread.join();
        }
    } endLoad{busy, load};

    constexpr int kBlackDisc = 500;
    for (int opening = 0; opening < 8; ++opening) {
        SCOPED_TRACE("opening " + std::to_string(opening));
        watch.start();
        ASSERT_TRUE(holdTrigger());
        ASSERT_TRUE(pumpUntil([&] { return isViewable(Window(panel_->winId())); }));
        ASSERT_TRUE(pumpUntil([&] { return !panel_->frost().isNull() && motion.fluid().isResting(); }));
        // The resting Ring's last frame has had time to reach the screen.
        const auto after = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
        pumpUntil([&] { return std::chrono::steady_clock::now() >= after && watch.reads() > 0; });
        watch.stop();
        const auto resting = watch.read();
        ASSERT_TRUE(resting) << "the screen reads back in 32-bit pixels";
        const RingAreaWatch::Reading darkest = watch.darkest();
        EXPECT_LT(darkest.darkPixels, resting->darkPixels + kBlackDisc) << watch.reads() << " readings";
        EXPECT_GT(darkest.glass, resting->glass * 0.9) << "at rest " << resting->glass;
        key(kRightCtrl, false);
        ASSERT_TRUE(pumpUntil([&] { return !adapter_->isOpen(); }));
        scheduler_->advance(RingOverlayController::closeDelay + RingOverlayController::fireCloseExtra);
        ASSERT_TRUE(pumpUntil([&] { return !isViewable(Window(panel_->winId())); }));
    }
}

// The live Ring with Knobs that act on the app in front: keystroke Knobs and the slider Knob.
class LiveRingKnobs : public LiveRing {
protected:
    void addParts(LiveRingParts& parts) override {
        auto keys = std::make_shared<SystemKeyPoster>(platform_.workspace, SyntheticInput(platform_.syntheticInput));
        auto slider = std::make_shared<SliderTarget>(SliderTarget::Services{
            platform_.workspace, platform_.inputCapture, platform_.syntheticInput, platform_.eventTaps,
            [] { return OrvaneSettings(); }, [] { return std::uint64_t(0); }});
        parts.knobs = std::make_shared<KnobController>(std::vector<std::shared_ptr<KnobTarget>>{slider}, keys);
    }

    // The Everyday Ring's slices around `hub`.
    static Ring ringWithHub(const std::string& name, const RingKnob& hub) {
        return Ring(name, Ring::everyday().slots(), hub);
    }

    // Notches of the wheel up until the open Ring's Knob reads `value`, a detent a notch; false when it stops short.
    bool dialTo(double value) {
        wheel(4);
        std::optional<double> now = knobValueOtherThan(std::nullopt);
        while (now && *now < value) {
            // A Knob that posts input lets go of the pointer for it; the Ring takes it back once it is free.
            if (!pumpUntil([&] {
                    scheduler_->advance(0.02);
                    return !pointerIsFree();
                }))
                return false;
            wheel(4);
            now = knobValueOtherThan(now);
        }
        return now == value;
    }

    // Lets go of the trigger (and of `keys` held with it) and waits until the Ring has closed and given everything
    // back.
    void letGo(const std::vector<unsigned>& keys = {}) {
        for (const unsigned code : keys) key(code, false);
        key(kRightCtrl, false);
        ASSERT_TRUE(pumpUntil([&] { return !adapter_->isOpen() && inputIsFree(); }));
        scheduler_->advance(RingOverlayController::closeDelay + RingOverlayController::fireCloseExtra);
        ASSERT_TRUE(pumpUntil([&] { return !isViewable(Window(panel_->winId())); }));
    }
};

// With the trigger held, the Ring's keys reach it as the Ring's, though Right Ctrl is a Control key to X: Space
// presses the hub's Knob, Tab switches to the next Ring, a digit fires its slot. So they do when the trigger is held
// as xdotool holds it ("keydown Control_R" presses the left Ctrl first, for the Control the key stands for): the
// two Ctrl keys together are no other chord to any app.
TEST_F(LiveRingKnobs, TheRingsKeysWorkWhileTheTriggerIsHeld) {
    std::vector<RingSlice> slots = Ring::everyday().slots();
    slots[2] = slots[2].withKind(RingSliceKind::action(RingAction::keystroke(KeyChord{kProgramA, {}})), std::nullopt);
    // Zoom's press types Ctrl+0 into the app.
    rings_ = {ringWithHub("First", KnobLibrary::knob("zoom")), Ring("Second", slots, Ring::everyday().centerKnob())};
    for (const bool asXdotool : {false, true}) {
        SCOPED_TRACE(asXdotool ? "held as xdotool holds it" : "Right Ctrl alone");
        const std::vector<unsigned> with = asXdotool ? std::vector<unsigned>{kControlL} : std::vector<unsigned>{};
        appKeys_.clear();
        appKeyModifiers_.clear();
        outputs_.clear();
        ASSERT_TRUE(holdTrigger(with));
        key(kSpace, true);
        key(kSpace, false);
        ASSERT_TRUE(pumpUntil([&] { return !outputs_.empty() && !appKeys_.empty(); }));
        EXPECT_TRUE(std::holds_alternative<RingOutput::KnobPressed>(outputs_.back().value()));
        EXPECT_EQ(appKeys_, std::vector<unsigned>{19}) << "Ctrl+0";
        EXPECT_EQ(appKeyModifiers_, std::vector<unsigned>{ControlMask});
        ASSERT_NO_FATAL_FAILURE(letGo(with));

        ASSERT_TRUE(holdTrigger(with));
        key(kTab, true);
        key(kTab, false);
        ASSERT_TRUE(pumpUntil([&] { return adapter_->overlay().model().ringIndex().get() == 1; }));
        ASSERT_TRUE(adapter_->isOpen());

        key(kDigit3, true);
        key(kDigit3, false);
        ASSERT_TRUE(pumpUntil([&] { return !adapter_->isOpen() && appKeys_.size() == 2; }));
        const auto* fired = std::get_if<RingOutput::Action>(&outputs_.back().value());
        ASSERT_TRUE(fired);
        EXPECT_EQ(fired->action, RingAction::keystroke(KeyChord{kProgramA, {}}));
        EXPECT_EQ(appKeys_.back(), kA);
        EXPECT_EQ(appKeyModifiers_.back(), 0u) << "typed without the held trigger's Control";
        ASSERT_NO_FATAL_FAILURE(letGo(with));
    }
}

// Each keystroke Knob types exactly one chord a detent into the app in front while the Ring stays open: its chords
// go past the Ring's hold on the keyboard, never into the Ring's own key handling, and carry exactly their own
// modifiers whatever the trigger holds.
TEST_F(LiveRingKnobs, EachKeystrokeKnobTypesOneChordADetentIntoTheApp) {
    using M = KeyChord::Modifiers;
    const RingKnob custom("custom.test", "steps", 0, {-1000, 1000}, 1, {},
                          KnobShortcuts{KeyChord{38, M::option | M::shift}, KeyChord{40, M::option | M::shift},
                                        std::nullopt});
    const struct {
        RingKnob knob;
        unsigned key; // what each detent up types, as X names it
        unsigned modifiers;
    } cases[] = {
        {KnobLibrary::knob("tabs"), kTab, ControlMask},
        {KnobLibrary::knob("undo"), 52, ControlMask | ShiftMask},
        {KnobLibrary::knob("zoom"), 21, ControlMask},
        {KnobLibrary::knob("scrub"), 114, 0},
        {custom, kK, Mod1Mask | ShiftMask},
    };
    for (const auto& knob : cases) {
        SCOPED_TRACE(knob.knob.id());
        appKeys_.clear();
        appKeyModifiers_.clear();
        rings_ = {ringWithHub("Keys", knob.knob)};
        ASSERT_TRUE(holdTrigger());
        ASSERT_TRUE(dialTo(3));
        ASSERT_TRUE(pumpUntil([&] { return appKeys_.size() >= 3; }));
        EXPECT_TRUE(adapter_->isOpen()) << "the Ring stays open";
        ASSERT_NO_FATAL_FAILURE(letGo());
        EXPECT_EQ(appKeys_, std::vector<unsigned>(3, knob.key)) << "one chord a detent, and nothing more";
        EXPECT_EQ(appKeyModifiers_, std::vector<unsigned>(3, knob.modifiers));
        EXPECT_TRUE(std::holds_alternative<RingOutput::KnobCommitted>(outputs_.back().value()));
    }
}

// A slider that records what modifiers its drags carry.
class RecordingSlider : public QSlider {
public:
    RecordingSlider() : QSlider(Qt::Horizontal) {}
    QRect handle() {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    }
    // How far the handle travels, in pixels.
    int span() {
        QStyleOptionSlider option;
        initStyleOption(&option);
        const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
        return groove.width() - handle().width();
    }
    std::vector<Qt::KeyboardModifiers> pressModifiers;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        pressModifiers.push_back(event->modifiers());
        QSlider::mousePressEvent(event);
    }
};

// The slider Knob drags the control under the pointer by the dialled amount, while the Ring holds the pointer and
// the trigger is held: the drag goes past the Ring and carries no modifier.
TEST_F(LiveRingKnobs, TheSliderKnobDragsTheSliderUnderThePointer) {
    RecordingSlider slider;
    slider.setGeometry(300, 300, 600, 40);
    // Another app's: the slider Knob never drags this program's own controls.
    const long pid = clients_->spawnProcess();
    Display* dpy = clients_->display();
    const Window window = Window(slider.winId());
    XChangeProperty(dpy, window, XInternAtom(dpy, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    XChangeProperty(dpy, window, XA_WM_CLIENT_MACHINE, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(host), int(std::strlen(host)));
    XSync(dpy, False);
    slider.show();
    ASSERT_TRUE(pumpUntil([&] { return isViewable(window); }));
    slider.setRange(0, slider.span()); // a pixel a step
    slider.setValue(0);
    clients_->askWindowManager(window, "_NET_ACTIVE_WINDOW");
    ASSERT_TRUE(pumpUntil([&] { return clients_->active() == window; }));
    const QPoint onHandle = slider.mapToGlobal(slider.handle().center());
    XTestFakeMotionEvent(dpy, -1, onHandle.x(), onHandle.y(), CurrentTime);
    XSync(dpy, False);

    rings_ = {ringWithHub("Slider", KnobLibrary::knob("dialSlider"))};
    ASSERT_TRUE(holdTrigger());
    ASSERT_TRUE(dialTo(3));
    const int dragged = int(3 * SliderTarget::step(OrvaneSettings().scrubSensitivity));
    EXPECT_TRUE(pumpUntil([&] { return slider.value() == dragged; })) << slider.value();
    EXPECT_TRUE(adapter_->isOpen()) << "the Ring stays open";
    // A quick second press also reaches the slider as a double click, which presses again.
    EXPECT_GE(slider.pressModifiers.size(), 3u);
    EXPECT_EQ(std::count(slider.pressModifiers.begin(), slider.pressModifiers.end(), Qt::NoModifier),
              std::ptrdiff_t(slider.pressModifiers.size()))
        << "the drags carry no modifier";
    ASSERT_NO_FATAL_FAILURE(letGo());
    EXPECT_EQ(slider.value(), dragged);
}

// On a desktop without a compositing manager the Ring's window cannot be see-through: it is cut to the Ring's
// outline, so the desktop shows around it instead of a black square. With a compositor the window stays whole and
// see-through. Either way the glass frosts the desktop behind it.
TEST_F(LiveRing, TheWindowIsCutToTheRingWithoutACompositorAndItsGlassFrostsTheDesktop) {
    Display* dpy = clients_->display();
    const Window root = DefaultRootWindow(dpy);
    XSetWindowBackground(dpy, root, 0xF07828); // an orange desktop
    XClearWindow(dpy, root);
    XSync(dpy, False);
    const auto rootPixel = [&](int x, int y) {
        XImage* image = XGetImage(dpy, root, x, y, 1, 1, AllPlanes, ZPixmap);
        const unsigned long pixel = image ? XGetPixel(image, 0, 0) : 0;
        if (image) XDestroyImage(image);
        return QColor(QRgb(pixel));
    };
    // The Ring opens centred on (640, 400).
    const int side = int(RingResolverConfiguration::canvasDiameter);
    const auto openRing = [&] {
        ASSERT_TRUE(holdTrigger());
        ASSERT_TRUE(pumpUntil([&] { return isViewable(Window(panel_->winId())); }));
        ASSERT_TRUE(pumpUntil([&] { return adapter_->overlay().model().motion().fluid().isResting(); }));
    };
    const auto closeRing = [&] {
        key(kRightCtrl, false);
        ASSERT_TRUE(pumpUntil([&] { return !adapter_->isOpen(); }));
        scheduler_->advance(RingOverlayController::closeDelay + RingOverlayController::fireCloseExtra);
        ASSERT_TRUE(pumpUntil([&] { return !isViewable(Window(panel_->winId())); }));
    };
    const auto boundingRectangles = [&] {
        int count = 0, ordering = 0;
        XRectangle* rectangles =
            XShapeGetRectangles(dpy, Window(panel_->winId()), ShapeBounding, &count, &ordering);
        std::vector<QRect> result;
        for (int i = 0; i < count; ++i)
            result.emplace_back(rectangles[i].x, rectangles[i].y, rectangles[i].width, rectangles[i].height);
        if (rectangles) XFree(rectangles);
        return result;
    };

    // The glass frosts what lies behind it: the orange desktop warms it all round, where the glass's own gradient
    // is grey.
    const auto glassIsWarm = [&] {
        const QImage shown = panel_->grab().toImage();
        double red = 0, blue = 0;
        for (int degrees = 0; degrees < 360; degrees += 15) {
            const double angle = degrees * M_PI / 180;
            const QColor c =
                shown.pixelColor(int(side / 2 + 140 * std::cos(angle)), int(side / 2 + 140 * std::sin(angle)));
            red += c.redF();
            blue += c.blueF();
        }
        return red > 1.5 * blue;
    };

    ASSERT_FALSE(platform_.compositor->isCompositing()) << "openbox composites nothing";
    openRing();
    ASSERT_TRUE(pumpUntil([&] { return !panel_->frost().isNull(); }));
    EXPECT_TRUE(glassIsWarm());
    const QPoint corner(640 - side / 2 + 4, 400 + side / 2 - 4); // in the window, outside the Ring's outline
    EXPECT_TRUE(pumpUntil([&] { return rootPixel(corner.x(), corner.y()) == QColor(0xF0, 0x78, 0x28); }))
        << "the desktop shows around the Ring";
    EXPECT_GT(boundingRectangles().size(), 1u) << "cut to the Ring's round outline";
    // Just past the rim's glass: nothing the Ring paints, so the desktop, not a black band.
    EXPECT_EQ(rootPixel(640 + 175, 400), QColor(0xF0, 0x78, 0x28));
    closeRing();

    // A compositing manager starts: the next Ring's window is whole.
    auto manager = std::make_unique<orvane::testing::StandInCompositingManager>(server_->display());
    ASSERT_TRUE(manager->takeWindows());
    ASSERT_TRUE(pumpUntil([&] { return platform_.compositor->isCompositing(); }));
    openRing();
    EXPECT_EQ(boundingRectangles(), (std::vector<QRect>{QRect(0, 0, side, side)}));
    ASSERT_TRUE(pumpUntil([&] { return !panel_->frost().isNull(); }));
    EXPECT_TRUE(glassIsWarm());
    const QImage shown = panel_->grab().toImage();
    EXPECT_EQ(shown.pixelColor(4, side - 4).alpha(), 0) << "see-through around the Ring";
    closeRing();
    manager.reset();
    EXPECT_TRUE(pumpUntil([&] { return !platform_.compositor->isCompositing(); }));
}

} // namespace
} // namespace orvane
