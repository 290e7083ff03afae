#pragma once

// Google Test before the X headers, whose macros (None, Bool) would rewrite its names.
#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <X11/extensions/XInput2.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace orvane::testing {

// A key an open Ring takes, as the test keyboard numbers it (evdev + 8).
struct RingKey {
    std::string name;
    unsigned code = 0;
    std::optional<unsigned> digit = std::nullopt; // the slot a digit picks, 1 to 8
};

// Every key an open Ring takes.
inline std::vector<RingKey> allRingKeys() {
    std::vector<RingKey> keys = {{"Tab", 23},   {"Page Up", 112}, {"Page Down", 117}, {"Up", 111},
                                 {"Down", 116}, {"Left", 113},    {"Right", 114},     {"Home", 110},
                                 {"End", 115},  {"Return", 36},   {"keypad Enter", 104}, {"Space", 65},
                                 {"Escape", 9}};
    for (unsigned digit = 1; digit <= 8; ++digit) keys.push_back({std::to_string(digit), 9 + digit, digit});
    return keys;
}

// Tells whether an open Ring holds its keys, as another client finds out: it can grab none of them with Ctrl held
// (Right Ctrl, the trigger, is a Ctrl key). A look tries them with a lock key on as well, which no test types, and
// each look with other lock keys. A look holds the key it tries for a moment: one that meets the Ring's own grab
// keeps that one state of one key from the Ring, never a key a test types, nor the states the next looks try. Looks
// come a fifth of a second apart, so they seldom meet the Ring's grabs at all.
class RingKeysProbe {
public:
    bool ringHoldsItsKeys(Display* dpy) {
        const unsigned numLock = XkbKeysymToModifiers(dpy, XK_Num_Lock);
        const unsigned states[] = {ControlMask | LockMask, ControlMask | numLock, ControlMask | LockMask | numLock};
        XIGrabModifiers modifiers{static_cast<int>(states[looks_++ % 3]), 0};
        unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
        XISetMask(bits, XI_KeyPress);
        XIEventMask mask{XIAllMasterDevices, sizeof bits, bits};
        const Window root = DefaultRootWindow(dpy);
        bool held = true;
        for (const RingKey& key : allRingKeys()) {
            XIGrabModifiers tried = modifiers;
            const int code = static_cast<int>(key.code);
            const int refused = XIGrabKeycode(dpy, XIAllMasterDevices, code, root, XIGrabModeAsync, XIGrabModeAsync,
                                              False, &mask, 1, &tried);
            if (refused == 0) {
                XIUngrabKeycode(dpy, XIAllMasterDevices, code, root, 1, &tried);
                held = false;
            }
        }
        XSync(dpy, False);
        if (!held) std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return held;
    }

private:
    int looks_ = 0;
};

} // namespace orvane::testing
