#pragma once

// Google Test before the X headers, whose macros (None, Bool) would rewrite its names.
#include <gtest/gtest.h>

#include "Support/HelperProcess.hpp"
#include "Support/Patience.hpp"
#include "Support/TestXServer.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace orvane::testing {

// Waits for something the X server, the window manager or another program does on its own time: at most `limit` of
// real time, with a look every 5 ms.
inline bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit = kPatience) {
    return waitUntil(condition, [] { std::this_thread::sleep_for(std::chrono::milliseconds(5)); }, limit);
}

// Makes `attempt` until `done` holds, for what only a new attempt mends (a trigger pressed within the typing
// cool-down of a key just typed opens nothing however long it is held): each attempt is given longer than the one
// before to take effect, and `undo` ends one that did not. False once the tests' patience has run out.
inline bool retryUntil(const std::function<void()>& attempt, const std::function<bool()>& done,
                       const std::function<void()>& undo = nullptr) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    for (int tries = 1;; ++tries) {
        attempt();
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (eventually(done, std::min(left, tries * std::chrono::milliseconds(1000)))) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        if (undo) undo();
    }
}

// Small client windows of the test's own, each claiming a process of its own (an idle child), so the desktop sees
// separate apps. Everything is closed and every child ended at the end.
class X11TestClients {
public:
    explicit X11TestClients(const TestXServer& server) : display_(server.connect()) {}
    ~X11TestClients() {
        for (pid_t pid : children_) endHelper(pid);
        if (display_) XCloseDisplay(display_);
    }
    X11TestClients(const X11TestClients&) = delete;
    X11TestClients& operator=(const X11TestClients&) = delete;

    Display* display() const { return display_; }

    // An idle process to own windows, a helper that ends with the test.
    pid_t spawnProcess() {
        const pid_t pid = startHelper({"sleep", "600"}, environmentWith({}));
        if (pid > 0) children_.push_back(pid);
        return pid;
    }
    void endProcess(pid_t pid) {
        endHelper(pid);
        children_.erase(std::remove(children_.begin(), children_.end(), pid), children_.end());
    }

    struct WindowRequest {
        long pid = 0; // 0: the window names no process
        std::string instance;
        std::string windowClass; // empty: no WM_CLASS at all
        int x = 50, y = 50, width = 300, height = 200;
        bool fixedSize = false;
    };

    // Creates and maps a window and waits until the window manager manages it.
    Window open(const WindowRequest& request) {
        const Window window = XCreateSimpleWindow(display_, DefaultRootWindow(display_), request.x, request.y,
                                                  unsigned(request.width), unsigned(request.height), 0, 0, 0xffffff);
        if (request.pid != 0) {
            const long pid = request.pid;
            XChangeProperty(display_, window, atom("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&pid), 1);
            char host[256] = {};
            ::gethostname(host, sizeof host - 1);
            XChangeProperty(display_, window, XA_WM_CLIENT_MACHINE, XA_STRING, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(host), int(std::string(host).size()));
        }
        if (!request.windowClass.empty()) {
            XClassHint hint{const_cast<char*>(request.instance.c_str()), const_cast<char*>(request.windowClass.c_str())};
            XSetClassHint(display_, window, &hint);
        }
        XSizeHints sizes{};
        sizes.flags = PPosition | PSize;
        sizes.x = request.x;
        sizes.y = request.y;
        if (request.fixedSize) {
            sizes.flags |= PMinSize | PMaxSize;
            sizes.min_width = sizes.max_width = request.width;
            sizes.min_height = sizes.max_height = request.height;
        }
        XSetWMNormalHints(display_, window, &sizes);
        XMapWindow(display_, window);
        XSync(display_, False);
        // Framed as well as listed: the window manager's list may still name an earlier test's window that had the
        // same id (the server hands a closed connection's ids to the next one) until the manager sees it go, and
        // only this window, once managed, sits in a frame of the manager's.
        eventually([&] { return isFramed(window) && isManaged(window); });
        return window;
    }

    void close(Window window) {
        XDestroyWindow(display_, window);
        XSync(display_, False);
    }

    bool isManaged(Window window) {
        for (Window w : list("_NET_CLIENT_LIST")) {
            if (w == window) return true;
        }
        return false;
    }

    Window active() {
        auto windows = list("_NET_ACTIVE_WINDOW");
        return windows.empty() ? None : windows.front();
    }

    // The stacking order, bottom to top.
    std::vector<Window> stacking() { return list("_NET_CLIENT_LIST_STACKING"); }

    Atom atom(const char* name) { return XInternAtom(display_, name, False); }

    // Sends the window manager a request about `window` as a taskbar would (source: user).
    void askWindowManager(Window window, const char* request) {
        XEvent message{};
        message.xclient.type = ClientMessage;
        message.xclient.window = window;
        message.xclient.message_type = atom(request);
        message.xclient.format = 32;
        message.xclient.data.l[0] = 2;
        XSendEvent(display_, DefaultRootWindow(display_), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &message);
        XSync(display_, False);
    }

    // Waits until the window manager has handled every request sent to it before this call, by any client: it
    // answers a frame-extents question about a window of our own once it gets there. False when it never answers.
    bool syncWithWindowManager() {
        const Window probe = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 10, 10, 0, 0, 0);
        askWindowManager(probe, "_NET_REQUEST_FRAME_EXTENTS");
        const bool answered = eventually([&] {
            Atom type = None;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            XGetWindowProperty(display_, probe, atom("_NET_FRAME_EXTENTS"), 0, 4, False, AnyPropertyType, &type,
                               &format, &count, &after, &data);
            if (data) XFree(data);
            return type != None;
        });
        XDestroyWindow(display_, probe);
        XSync(display_, False);
        return answered;
    }

private:
    // Whether the window manager has put `window` in a frame of its own.
    bool isFramed(Window window) {
        Window root = None, parent = None;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display_, window, &root, &parent, &children, &count)) return false;
        if (children) XFree(children);
        return parent != root;
    }

    std::vector<Window> list(const char* property) { return TestXServer::rootWindows(display_, property); }

    Display* display_;
    std::vector<pid_t> children_;
};

} // namespace orvane::testing
