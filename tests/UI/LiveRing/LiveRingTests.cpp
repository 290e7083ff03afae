#include "UI/LiveRing/LiveRing.hpp"

#include "Core/Ring/RingKeyPolicy.hpp"

#include <QApplication>

#include "Platform/Linux/LinuxPlatform.hpp"
#include "Platform/Linux/TempFolder.hpp"
#include "Platform/Linux/X11/X11TestClients.hpp"
#include "UI/Panels/QtOverlayPanels.hpp"

#include <X11/extensions/XTest.h>

#include <gtest/gtest.h>

namespace orvane {
namespace {

using orvane::testing::X11TestClients;

// X key codes of the test's keyboard (evdev + 8).
constexpr unsigned kRightCtrl = 105, kDown = 116, kA = 38, kDigit6 = 15;

// The whole live Ring on an X server with openbox, driven the way a user drives it: XTest keys while another
// app's window holds the focus.
class LiveRing : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server_ = new orvane::testing::TestXServer();
        if (!server_->problem().empty()) return;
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
        platform_.panels = std::make_shared<ui::QtOverlayPanels>(platform_.windows);
        coordinator_ = std::make_unique<SpinInputCoordinator>(platform_);
        coordinator_->start();
        LiveRingParts parts;
        parts.preparePanel = [this](RingPanelWidget& widget) {
            panel_ = &widget;
            ++panelsMade_;
        };
        adapter_ = makeLiveRing(platform_, *coordinator_, std::move(parts));
        adapter_->onOutput = [this](const RingOutput& output) { outputs_.push_back(output); };
        coordinator_->onRotaryEvent = [this](const RotaryEvent& event) { adapter_->receive(event); };
        adapter_->start();

        clients_ = std::make_unique<X11TestClients>(*server_);
        Display* dpy = clients_->display();
        // An unused key the Ring hands on to the app can stay down at the server when its release comes while the
        // Ring closes; let go of it, or it repeats into this test as typing.
        char held[32] = {};
        XQueryKeymap(dpy, held);
        for (unsigned code = 8; code < 256; ++code) {
            if ((held[code / 8] >> (code % 8)) & 1) XTestFakeKeyEvent(dpy, code, False, CurrentTime);
        }
        app_window_ = clients_->open({0, "editor", "Editor", 100, 100, 400, 300, false});
        XSelectInput(dpy, app_window_, KeyPressMask);
        XSetInputFocus(dpy, app_window_, RevertToParent, CurrentTime);
        XTestFakeMotionEvent(dpy, -1, 640, 400, CurrentTime);
        XSync(dpy, False);
        ASSERT_TRUE(pumpUntil([&] { return focus() == app_window_; }));
    }

    void TearDown() override {
        adapter_.reset();
        coordinator_.reset();
    }

    Window focus() {
        Window window = 0;
        int revert = 0;
        XGetInputFocus(clients_->display(), &window, &revert);
        return window;
    }

    // Runs Qt, the main-thread tasks the back-ends posted and the app window's events until `done`.
    bool pumpUntil(const std::function<bool()>& done) {
        return orvane::testing::eventually([&] {
            QCoreApplication::processEvents();
            scheduler_->runDue();
            Display* dpy = clients_->display();
            while (XPending(dpy)) {
                XEvent event;
                XNextEvent(dpy, &event);
                // The trigger reaches the app on its way down, like any modifier; the test looks at the rest.
                if (event.type == KeyPress && event.xkey.window == app_window_ && event.xkey.keycode != kRightCtrl)
                    appKeys_.push_back(event.xkey.keycode);
            }
            return done();
        });
    }

    void key(unsigned code, bool down) {
        XTestFakeKeyEvent(clients_->display(), code, down, CurrentTime);
        XSync(clients_->display(), False);
    }

    // Holds Right Ctrl (the Fn key) until the Ring opens, once the last key typed has cooled down.
    bool holdTrigger() {
        if (!pumpUntil([&] { return !coordinator_->eventTap().isTypingCoolingDown(platform_.clock->now()); }))
            return false;
        key(kRightCtrl, true);
        // The hold counts from when the key's event reached the main thread.
        return pumpUntil([&] {
            scheduler_->advance(RingKeyPolicy::fnHoldDelay);
            return adapter_->isOpen();
        });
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

    bool inputIsFree() {
        Display* dpy = clients_->display();
        const bool keyboard = XGrabKeyboard(dpy, DefaultRootWindow(dpy), False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
        const bool pointer = XGrabPointer(dpy, DefaultRootWindow(dpy), False, ButtonPressMask, GrabModeAsync, GrabModeAsync,
                                          None, None, CurrentTime) == GrabSuccess;
        XUngrabKeyboard(dpy, CurrentTime);
        XUngrabPointer(dpy, CurrentTime);
        XSync(dpy, False);
        return keyboard && pointer;
    }

    static orvane::testing::TestXServer* server_;
    static QApplication* app_;
    orvane::testing::TempFolder folder_;
    ManualClock clock_;
    std::shared_ptr<ManualScheduler> scheduler_ = std::make_shared<ManualScheduler>(clock_);
    Platform platform_;
    std::unique_ptr<SpinInputCoordinator> coordinator_;
    std::unique_ptr<RingInputAdapter> adapter_;
    RingPanelWidget* panel_ = nullptr;
    int panelsMade_ = 0;
    std::vector<RingOutput> outputs_;
    std::unique_ptr<X11TestClients> clients_;
    Window app_window_ = 0;
    std::vector<unsigned> appKeys_;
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
    EXPECT_EQ(appKeys_, std::vector<unsigned>{kA}) << "only the unused key";
    key(kRightCtrl, false);
    EXPECT_TRUE(pumpUntil([&] { return inputIsFree(); }));
    EXPECT_FALSE(adapter_->overlay().isCursorHidden());
    EXPECT_EQ(focus(), app_window_);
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

    // No Ring open: the trigger held and a notch open the Ring, and the next notches turn it.
    ASSERT_TRUE(pumpUntil([&] { return !coordinator_->eventTap().isTypingCoolingDown(platform_.clock->now()); }));
    key(kRightCtrl, true);
    ASSERT_TRUE(pumpUntil([&] { return coordinator_->isModifierCurrentlyHeld(); }));
    wheel(4);
    ASSERT_TRUE(pumpUntil([&] { return adapter_->isOpen(); }));
    const auto opened = knobValueOtherThan(std::nullopt);
    ASSERT_TRUE(opened);
    wheel(4);
    EXPECT_EQ(knobValueOtherThan(opened), *opened + step);
    key(kRightCtrl, false);
    ASSERT_TRUE(pumpUntil([&] { return !adapter_->isOpen(); }));
    EXPECT_TRUE(pumpUntil([&] { return inputIsFree(); }));
    EXPECT_TRUE(appKeys_.empty()) << ::testing::PrintToString(appKeys_);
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

} // namespace
} // namespace orvane
