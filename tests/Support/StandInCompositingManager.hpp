#pragma once

#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <xcb/composite.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace orvane::testing {

// A compositing manager's hold on the X server `display`, on a connection of its own, for the lifetime of the object:
// it owns the screen's _NET_WM_CM_S0 selection from the start and takes the windows over when asked. It draws
// nothing. Ending it lets go of both, as a manager that ends does.
class StandInCompositingManager {
public:
    explicit StandInCompositingManager(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
        if (!display_) return;
        const Window owner = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
        XSetSelectionOwner(display_, XInternAtom(display_, "_NET_WM_CM_S0", False), owner, CurrentTime);
        XSync(display_, False);
    }
    ~StandInCompositingManager() {
        if (display_) XCloseDisplay(display_);
    }
    StandInCompositingManager(const StandInCompositingManager&) = delete;
    StandInCompositingManager& operator=(const StandInCompositingManager&) = delete;

    bool claimed() const { return display_ != nullptr; }

    // Takes every window over, to draw them itself (blending their alpha), or, without `drawsWindows`, for the X server
    // to draw them, each copied as it is (xcompmgr -a). True once the server has done it.
    bool takeWindows(bool drawsWindows = true) {
        if (!display_) return false;
        xcb_connection_t* xcb = XGetXCBConnection(display_);
        xcb_generic_error_t* error = xcb_request_check(
            xcb, xcb_composite_redirect_subwindows_checked(
                     xcb, std::uint32_t(DefaultRootWindow(display_)),
                     drawsWindows ? XCB_COMPOSITE_REDIRECT_MANUAL : XCB_COMPOSITE_REDIRECT_AUTOMATIC));
        std::free(error);
        return error == nullptr;
    }

private:
    Display* display_;
};

} // namespace orvane::testing
