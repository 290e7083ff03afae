#pragma once

// Google Test before the X headers, whose macros (None, Bool) would rewrite its names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace orvane::testing {

// Tells whether an open Ring holds its keys, as another client finds out: it can no longer grab `probe`, a key the
// Ring takes, with Ctrl held (Right Ctrl, the trigger, is a Ctrl key). Each look tries it under another lock state,
// so a look that met the Ring's own grab half-way keeps that one state from the Ring, never the next look's.
class RingKeysProbe {
public:
    bool ringHolds(Display* dpy, unsigned probe) {
        const int states[] = {ControlMask, ControlMask | LockMask};
        XIGrabModifiers modifiers{states[looks_++ % 2], 0};
        unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
        XISetMask(bits, XI_KeyPress);
        XIEventMask mask{XIAllMasterDevices, sizeof bits, bits};
        const Window root = DefaultRootWindow(dpy);
        const int refused = XIGrabKeycode(dpy, XIAllMasterDevices, static_cast<int>(probe), root, XIGrabModeAsync,
                                          XIGrabModeAsync, False, &mask, 1, &modifiers);
        if (refused == 0) XIUngrabKeycode(dpy, XIAllMasterDevices, static_cast<int>(probe), root, 1, &modifiers);
        XSync(dpy, False);
        return refused > 0;
    }

private:
    int looks_ = 0;
};

} // namespace orvane::testing
