#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XInput.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>

#include <cstring>

namespace orvane::testing {

// The test server's keyboard of the given kind: its own ("Xvfb keyboard", where the user's physical keys come from)
// or the XTest device, through which every client's XTest keys come, the program's posts and hand-ons among them.
// 0 when there is none.
inline int slaveKeyboard(Display* dpy, bool xtest) {
    int count = 0, found = 0;
    XIDeviceInfo* devices = XIQueryDevice(dpy, XIAllDevices, &count);
    for (int i = 0; i < count; ++i) {
        if (devices[i].use == XISlaveKeyboard && (std::strstr(devices[i].name, "XTEST") != nullptr) == xtest) {
            found = devices[i].deviceid;
        }
    }
    if (devices) XIFreeDeviceInfo(devices);
    return found;
}

// A key of the user's physical keyboard, a device apart from the XTest one as a real keyboard is, made by the server
// `delay` milliseconds on; done once the server has made it. False when the keyboard cannot be opened.
inline bool keyboardKey(Display* dpy, unsigned key, bool down, unsigned long delay = 0) {
    XDevice* keyboard = XOpenDevice(dpy, static_cast<XID>(slaveKeyboard(dpy, false)));
    if (!keyboard) return false;
    XTestFakeDeviceKeyEvent(dpy, keyboard, key, down, nullptr, 0, delay);
    XCloseDevice(dpy, keyboard);
    XSync(dpy, False);
    return true;
}

} // namespace orvane::testing
