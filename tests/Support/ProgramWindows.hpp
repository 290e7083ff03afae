#pragma once

// Google Test before the X headers, whose macros (None, Bool) would rewrite its names.
#include <gtest/gtest.h>

#include "Support/TestXServer.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace orvane::testing {

// What another client sees of a program's windows: read from the X server and the window manager's lists only.
struct ProgramWindows {
    // The process that owns `window` by its _NET_WM_PID, or that of the client inside a window manager's frame.
    static std::optional<pid_t> owner(Display* dpy, Window window) {
        if (const auto pid = cardinal(dpy, window, "_NET_WM_PID")) return pid_t(*pid);
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        std::optional<pid_t> found;
        if (XQueryTree(dpy, window, &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count && !found; ++i) {
                if (const auto pid = cardinal(dpy, children[i], "_NET_WM_PID")) found = pid_t(*pid);
            }
        }
        if (children) XFree(children);
        return found;
    }

    // The windows of `pid` the window manager manages now (mapped ones), oldest first.
    static std::vector<Window> managed(Display* dpy, pid_t pid) {
        std::vector<Window> windows;
        for (Window window : TestXServer::rootWindows(dpy, "_NET_CLIENT_LIST")) {
            if (cardinal(dpy, window, "_NET_WM_PID") == static_cast<unsigned long>(pid)) windows.push_back(window);
        }
        return windows;
    }

    // The managed windows of `pid`, then its mapped windows that bypass the window manager (overlays).
    static std::vector<Window> shown(Display* dpy, pid_t pid) {
        std::vector<Window> windows = managed(dpy, pid);
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count; ++i) {
                XWindowAttributes attributes{};
                if (XGetWindowAttributes(dpy, children[i], &attributes) && attributes.override_redirect &&
                    attributes.map_state == IsViewable &&
                    cardinal(dpy, children[i], "_NET_WM_PID") == static_cast<unsigned long>(pid)) {
                    windows.push_back(children[i]);
                }
            }
        }
        if (children) XFree(children);
        return windows;
    }

    // The title as UTF-8: the EWMH name when the window has one (the old WM_NAME holds non-Latin text in another
    // encoding), else WM_NAME.
    static std::string title(Display* dpy, Window window) {
        std::string result;
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        const Atom name = XInternAtom(dpy, "_NET_WM_NAME", False);
        const Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
        if (XGetWindowProperty(dpy, window, name, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
                Success &&
            data && type == utf8 && format == 8) {
            result.assign(reinterpret_cast<char*>(data), count);
        }
        if (data) XFree(data);
        if (!result.empty()) return result;
        XTextProperty text{};
        if (XGetWMName(dpy, window, &text) && text.value) result.assign(reinterpret_cast<char*>(text.value), text.nitems);
        if (text.value) XFree(text.value);
        return result;
    }

    // The window's frame on the screen: x, y, width, height.
    struct Frame {
        int x = 0, y = 0, width = 0, height = 0;
    };
    static Frame frame(Display* dpy, Window window) {
        XWindowAttributes attributes{};
        Frame frame;
        if (!XGetWindowAttributes(dpy, window, &attributes)) return frame;
        Window child = 0;
        XTranslateCoordinates(dpy, window, DefaultRootWindow(dpy), 0, 0, &frame.x, &frame.y, &child);
        frame.width = attributes.width;
        frame.height = attributes.height;
        return frame;
    }

    static Window focus(Display* dpy) {
        Window window = 0;
        int revert = 0;
        XGetInputFocus(dpy, &window, &revert);
        return window;
    }

    // A CARDINAL property of `window` (_NET_WM_PID, _NET_CURRENT_DESKTOP of the root …), when it has one.
    static std::optional<unsigned long> cardinal(Display* dpy, Window window, const char* property) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::optional<unsigned long> value;
        if (XGetWindowProperty(dpy, window, XInternAtom(dpy, property, False), 0, 1, False, XA_CARDINAL, &type,
                               &format, &count, &after, &data) == Success &&
            data && count == 1 && format == 32)
            value = *reinterpret_cast<const unsigned long*>(data);
        if (data) XFree(data);
        return value;
    }
};

} // namespace orvane::testing
