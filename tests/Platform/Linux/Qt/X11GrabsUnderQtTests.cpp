// Grabs of the hot keys, the Ring button and the media keys in a process whose Qt runs on the X server, as in the
// program: Qt's platform plugin has put its own Xlib error handler in place of the program's, and a grab another
// client holds must be refused all the same.
#include "Support/QtOnTestXServer.hpp"

#include "Base/Support/Clock.hpp"
#include "Base/Support/Log.hpp"
#include "Base/Support/Scheduler.hpp"
#include "Platform/Linux/X11/X11HotkeyService.hpp"
#include "Platform/Linux/X11/X11InputCapture.hpp"

#include <X11/XF86keysym.h>

namespace orvane::linux_platform {
namespace {

constexpr unsigned kXKeyK = 45;
constexpr std::uint32_t kCtrlAltK = 40, kControlOption = hotkey_modifiers::control | hotkey_modifiers::option;
constexpr unsigned kMiddleButton = 2;

class X11GrabsUnderQt : public orvane::testing::QtOnTestXServerTest {
protected:
    // In the program, Xlib is set up for its connections (its error handler included) before Qt starts, whose
    // platform plugin then puts its own handler in place: the same order here, with a connection that finds no
    // server.
    static void SetUpTestSuite() {
        EXPECT_EQ(X11Connection::open(":999999"), nullptr);
        QtOnTestXServerTest::SetUpTestSuite();
    }

    void SetUp() override {
        QtOnTestXServerTest::SetUp();
        if (IsSkipped()) return;
        x11_ = X11Connection::open(server_->display().c_str());
        other_ = server_->connect();
        ASSERT_TRUE(x11_ && other_);
    }
    void TearDown() override {
        if (other_) XCloseDisplay(other_);
    }

    // What another program (the desktop's shortcut daemon) holds on the root window, for as long as it lives.
    void otherGrabs(const std::function<void(Display*, Window)>& grabs) {
        grabs(other_, DefaultRootWindow(other_));
        XSync(other_, False);
    }

    std::shared_ptr<ManualClock> clock_ = std::make_shared<ManualClock>();
    std::shared_ptr<ManualScheduler> scheduler_ = std::make_shared<ManualScheduler>(*clock_);
    std::shared_ptr<X11Connection> x11_;
    Display* other_ = nullptr;
};

TEST_F(X11GrabsUnderQt, WhatAnotherProgramHoldsIsRefusedAndFreeOnceItLetsGo) {
    X11HotkeyService hotkeys(x11_, scheduler_);
    X11InputCapture capture(x11_, scheduler_);
    const unsigned play = XKeysymToKeycode(other_, XF86XK_AudioPlay);
    ASSERT_NE(play, 0u);
    otherGrabs([&](Display* dpy, Window root) {
        XGrabKey(dpy, kXKeyK, ControlMask | Mod1Mask, root, False, GrabModeAsync, GrabModeAsync);
        XGrabButton(dpy, kMiddleButton, AnyModifier, root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None,
                    None);
        XGrabKey(dpy, static_cast<int>(play), AnyModifier, root, False, GrabModeAsync, GrabModeAsync);
    });

    ScopedLogCapture log;
    EXPECT_FALSE(hotkeys.registerHotkey(kCtrlAltK, kControlOption, HotkeyID{1, 1}));
    EXPECT_TRUE(hotkeys.heldElsewhere(kCtrlAltK, kControlOption));
    EXPECT_FALSE(capture.grabButton(kMiddleButton, [](int, bool, double) { return true; }));
    EXPECT_TRUE(log.contains("another program holds mouse button 2")) << ::testing::PrintToString(log.lines());
    EXPECT_TRUE(hotkeys.heldElsewhere(MediaKey::playPause));
    EXPECT_FALSE(hotkeys.heldElsewhere(MediaKey::next)) << "only the play key is bound";

    otherGrabs([&](Display* dpy, Window root) {
        XUngrabKey(dpy, AnyKey, AnyModifier, root);
        XUngrabButton(dpy, AnyButton, AnyModifier, root);
    });
    EXPECT_FALSE(hotkeys.heldElsewhere(kCtrlAltK, kControlOption));
    EXPECT_FALSE(hotkeys.heldElsewhere(MediaKey::playPause));
    EXPECT_TRUE(hotkeys.registerHotkey(kCtrlAltK, kControlOption, HotkeyID{1, 1}));
    EXPECT_TRUE(capture.grabButton(kMiddleButton, [](int, bool, double) { return true; }));
}

} // namespace
} // namespace orvane::linux_platform
