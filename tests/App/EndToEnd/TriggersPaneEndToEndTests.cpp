// The Triggers pane of the real program on a desktop where another program (a shortcut daemon) already holds the
// toggle hot key and the Ring mouse button: the pane says the hot key was refused, as a screen reader reads it, and
// the program says it could not take the button.
#include "ProgramOnTheDesktop.hpp"

#include "Core/Store/OrvaneSettings.hpp"
#include "Core/Store/StoredEnvelope.hpp"
#include "Support/FileBytes.hpp"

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

class TriggersPaneEndToEnd : public orvane::testing::ProgramOnTheDesktop {};

TEST_F(TriggersPaneEndToEnd, AHotKeyAndRingButtonAnotherProgramHoldsAreNotTakenForTheProgramsOwn) {
    OrvaneSettings settings;
    settings.hotkey = KeyChord{kStoredK, KeyChord::Modifiers{KeyChord::Modifiers::control.rawValue |
                                                             KeyChord::Modifiers::option.rawValue}};
    settings.ringMouseButton = RingMouseButton::middle;
    std::filesystem::create_directories(data());
    std::ofstream(data() / "settings.json", std::ios::binary) << StoredEnvelope::encode(settings.toJson());
    const Window root = DefaultRootWindow(dpy());
    XGrabKey(dpy(), kK, ControlMask | Mod1Mask, root, False, GrabModeAsync, GrabModeAsync);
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

    program->signal(SIGTERM);
    EXPECT_EQ(program->waitForExit(kPatience), 0) << readFile(log());
}

} // namespace
} // namespace orvane
