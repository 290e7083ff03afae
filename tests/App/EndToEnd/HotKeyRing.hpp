#pragma once

// Google Test before the X headers, whose macros (None, Bool) would rewrite its names.
#include <gtest/gtest.h>

#include "Core/Store/OrvaneSettings.hpp"
#include "Core/Store/RingsFile.hpp"
#include "Core/Store/StoredEnvelope.hpp"
#include "Platform/Linux/X11/X11GrabWatchdog.hpp"
#include "Platform/Linux/X11/X11TestClients.hpp"

#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace orvane::testing {

// Every program the tests start waits for its own main thread as long as the tests wait for it: on a loaded machine
// a slow main thread is no stalled one, and the grab watchdog would hand the test's keys to the app.
inline const bool kProgramsWaitAsLongAsTheTests = [] {
    return ::setenv(linux_platform::X11GrabWatchdog::patienceVariable, std::to_string(kPatience.count()).c_str(), 1) ==
           0;
}();

// The toggle hot key Ctrl+Alt+K in the settings, and `slice` on the Everyday Ring's sixth slot, in `dataFolder`.
inline void writeHotKeyRing(const std::filesystem::path& dataFolder, const SliceDefinition& slice) {
    // K as the stored settings name it.
    constexpr std::int64_t storedK = 40;
    OrvaneSettings settings;
    settings.hotkey = KeyChord{storedK, KeyChord::Modifiers{KeyChord::Modifiers::control.rawValue |
                                                            KeyChord::Modifiers::option.rawValue}};
    RingsFile rings;
    rings.everyday.slots[5] = slice;
    std::filesystem::create_directories(dataFolder);
    std::ofstream(dataFolder / "settings.json", std::ios::binary) << StoredEnvelope::encode(settings.toJson());
    std::ofstream(dataFolder / "rings.json", std::ios::binary) << StoredEnvelope::encode(rings.toJson());
}

// Ctrl+Alt+K opens the Everyday Ring; 6 runs its sixth slot, and the Ring closes. `shown` lists the program's
// windows on screen: the Ring is the one that comes (a notice of the program's may be there before, and go meanwhile).
// `whileOpen`, when given, runs once the Ring shows, before the slot is picked.
inline ::testing::AssertionResult runSixthSlot(Display* dpy, const std::function<std::vector<Window>()>& shown,
                                               const std::function<void()>& whileOpen = {}) {
    // X key codes of the test keyboard (evdev + 8).
    constexpr unsigned controlL = 37, altL = 64, k = 45, digit6 = 15;
    const auto key = [&](unsigned code, bool down) {
        XTestFakeKeyEvent(dpy, code, down, CurrentTime);
        XSync(dpy, False);
    };
    const std::vector<Window> before = shown();
    for (const unsigned down : {controlL, altL, k}) key(down, true);
    for (const unsigned up : {k, altL, controlL}) key(up, false);
    Window ring = 0;
    const bool opened = eventually([&] {
        for (const Window window : shown()) {
            if (std::find(before.begin(), before.end(), window) == before.end()) ring = window;
        }
        return ring != 0;
    });
    if (!opened) return ::testing::AssertionFailure() << "the Ring never opened";
    if (whileOpen) whileOpen();
    key(digit6, true);
    key(digit6, false);
    const auto open = [&] {
        const auto now = shown();
        return std::find(now.begin(), now.end(), ring) != now.end();
    };
    if (!eventually([&] { return !open(); })) return ::testing::AssertionFailure() << "the Ring stayed open";
    return ::testing::AssertionSuccess();
}

} // namespace orvane::testing
