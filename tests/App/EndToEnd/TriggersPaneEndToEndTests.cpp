// The Triggers pane of the real program on a desktop where another program (a shortcut daemon) already holds the
// toggle hot key, by a core grab or by an XInput 2 one, and the Ring mouse button: the pane says the hot key was
// refused, as a screen reader reads it, the key still reaches its holder, and the program says it could not take
// the button.
#include "ProgramOnTheDesktop.hpp"

#include "Core/Store/OrvaneSettings.hpp"
#include "Core/Store/StoredEnvelope.hpp"
#include "Support/FileBytes.hpp"

#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <csignal>
#include <fstream>

namespace orvane {
namespace {

using orvane::testing::AccessibleDesktop;
using orvane::testing::eventually;
using orvane::testing::kPatience;
using orvane::testing::readFile;

constexpr unsigned kK = 45, kMiddleButton = 2;
constexpr std::int64_t kStoredK = 40;

constexpr unsigned kControlL = 37, kAltL = 64;

class TriggersPaneEndToEnd : public orvane::testing::ProgramOnTheDesktop,
                             public ::testing::WithParamInterface<bool> {};

TEST_P(TriggersPaneEndToEnd, AHotKeyAndRingButtonAnotherProgramHoldsAreNotTakenForTheProgramsOwn) {
    const bool byXInput = GetParam();
    OrvaneSettings settings;
    settings.hotkey = KeyChord{kStoredK, KeyChord::Modifiers{KeyChord::Modifiers::control.rawValue |
                                                             KeyChord::Modifiers::option.rawValue}};
    settings.ringMouseButton = RingMouseButton::middle;
    std::filesystem::create_directories(data());
    std::ofstream(data() / "settings.json", std::ios::binary) << StoredEnvelope::encode(settings.toJson());
    const Window root = DefaultRootWindow(dpy());
    int xiOpcode = 0, event = 0, error = 0, major = 2, minor = 2;
    ASSERT_TRUE(XQueryExtension(dpy(), "XInputExtension", &xiOpcode, &event, &error));
    XIQueryVersion(dpy(), &major, &minor);
    if (byXInput) {
        unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
        XISetMask(bits, XI_KeyPress);
        XIEventMask mask{XIAllMasterDevices, sizeof bits, bits};
        XIGrabModifiers controlAlt{static_cast<int>(ControlMask | Mod1Mask), 0};
        ASSERT_EQ(XIGrabKeycode(dpy(), XIAllMasterDevices, kK, root, XIGrabModeAsync, XIGrabModeAsync, False, &mask,
                                1, &controlAlt),
                  0);
    } else {
        XGrabKey(dpy(), kK, ControlMask | Mod1Mask, root, False, GrabModeAsync, GrabModeAsync);
    }
    XGrabButton(dpy(), kMiddleButton, AnyModifier, root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None,
                None);
    XSync(dpy(), False);

    const auto program = start({"--settings", "triggers"});
    ASSERT_TRUE(program->started());
    // The "Toggle hotkey" row, and what its status line says.
    const auto row = AccessibleDesktop::element(program->pid(), "Toggle hotkey",
                                                [](AtspiRole role) { return role != ATSPI_ROLE_LABEL; });
    ASSERT_NE(row.object, nullptr) << readFile(log());
    const auto shownLines = [&] {
        std::vector<std::string> lines;
        AccessibleDesktop::findUnder(row.object, [&](AtspiAccessible* e) {
            if (atspi_accessible_get_role(e, nullptr) == ATSPI_ROLE_LABEL &&
                AccessibleDesktop::hasState(e, ATSPI_STATE_SHOWING))
                lines.push_back(AccessibleDesktop::nameOf(e));
            return false;
        });
        return lines;
    };
    const std::string refused = "Your computer wouldn't take that hotkey; another app or the system uses it";
    EXPECT_TRUE(eventually([&] {
        const auto lines = shownLines();
        return std::find(lines.begin(), lines.end(), refused) != lines.end();
    }, kPatience)) << ::testing::PrintToString(shownLines()) << "\n" << readFile(log());
    const auto buttonRefused = [&] {
        return readFile(log()).find("another program holds mouse button 2") != std::string::npos;
    };
    EXPECT_TRUE(eventually(buttonRefused, kPatience)) << readFile(log());

    // Typed, the hot key reaches the program that holds it.
    for (const unsigned code : {kControlL, kAltL, kK}) XTestFakeKeyEvent(dpy(), code, True, CurrentTime);
    for (const unsigned code : {kK, kAltL, kControlL}) XTestFakeKeyEvent(dpy(), code, False, CurrentTime);
    XSync(dpy(), False);
    bool held = false;
    EXPECT_TRUE(eventually([&] {
        while (XPending(dpy())) {
            XEvent got;
            XNextEvent(dpy(), &got);
            if (got.type == KeyPress) held |= got.xkey.keycode == kK;
            if (got.type == GenericEvent && got.xcookie.extension == xiOpcode && XGetEventData(dpy(), &got.xcookie)) {
                if (got.xcookie.evtype == XI_KeyPress)
                    held |= static_cast<const XIDeviceEvent*>(got.xcookie.data)->detail == int(kK);
                XFreeEventData(dpy(), &got.xcookie);
            }
        }
        return held;
    }, kPatience)) << "the holder got Ctrl+Alt+K";

    program->signal(SIGTERM);
    EXPECT_EQ(program->waitForExit(kPatience), 0) << readFile(log());
}

INSTANTIATE_TEST_SUITE_P(EitherGrab, TriggersPaneEndToEnd, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "XInput2" : "Core"); });

} // namespace
} // namespace orvane
