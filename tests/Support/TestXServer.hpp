#pragma once

// Google Test before the X headers, whose macros (None, Bool) would rewrite its names.
#include <gtest/gtest.h>

#include "Support/HelperProcess.hpp"
#include "Support/Patience.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace orvane::testing {

// An Xvfb server on a free display number with openbox managing it, for the lifetime of the object: helpers, so they
// end with the test. problem() says why there is none (a missing package); tests then skip with that message. Every
// wait is bounded by the tests' patience.
class TestXServer {
public:
    explicit TestXServer(bool withWindowManager = true, const char* screen = "1280x800x24") {
        if (findProgram("Xvfb").empty()) {
            problem_ = "Xvfb is not installed (scripts/install-deps installs it)";
            return;
        }
        if (withWindowManager && findProgram("openbox").empty()) {
            problem_ = "openbox is not installed (scripts/install-deps installs it)";
            return;
        }
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            problem_ = "no pipe for Xvfb";
            return;
        }
        // Xvfb picks a free display itself and writes its number to the descriptor.
        const std::string fd = std::to_string(fds[1]);
        xvfb_ = spawn({"Xvfb", "-displayfd", fd, "-screen", "0", screen, "-nolisten", "tcp", "-noreset"}, {},
                      fds[1]);
        ::close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c;
        while (xvfb_ > 0 && ::poll(&p, 1, static_cast<int>(kPatience.count())) == 1 && ::read(fds[0], &c, 1) == 1 &&
               c != '\n')
            number += c;
        ::close(fds[0]);
        if (number.empty()) {
            problem_ = "Xvfb did not start";
            return;
        }
        display_ = ":" + number;
        if (withWindowManager) {
            wm_ = spawn({"openbox", "--sm-disable"}, {"DISPLAY=" + display_});
            if (!waitForWindowManager()) problem_ = "openbox did not start on " + display_;
        }
    }

    ~TestXServer() {
        stop(wm_);
        stop(xvfb_);
    }
    TestXServer(const TestXServer&) = delete;
    TestXServer& operator=(const TestXServer&) = delete;

    // Empty when the server is up.
    const std::string& problem() const { return problem_; }
    // ":N", for XOpenDisplay and for DISPLAY of child programs.
    const std::string& display() const { return display_; }

    // Freezes the window manager, as a desktop that leaves every request unanswered; true once it stands still.
    // resumeWindowManager() lets it carry on with what came meanwhile (the destructor does too).
    bool pauseWindowManager() const {
        // Told when it stops, or ends instead; an end stays to be reaped at the end.
        siginfo_t info{};
        return wm_ > 0 && ::kill(wm_, SIGSTOP) == 0 &&
               ::waitid(P_PID, id_t(wm_), &info, WSTOPPED | WEXITED | WNOWAIT) == 0 && info.si_code == CLD_STOPPED;
    }
    void resumeWindowManager() const {
        if (wm_ > 0) ::kill(wm_, SIGCONT);
    }

    // A new client connection (the caller closes it), or null.
    Display* connect() const { return display_.empty() ? nullptr : XOpenDisplay(display_.c_str()); }

    // A window-list property of the root window (_NET_CLIENT_LIST …); empty when it is absent.
    static std::vector<Window> rootWindows(Display* dpy, const char* property) {
        std::vector<Window> windows;
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), XInternAtom(dpy, property, False), 0, 1024, False,
                               XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
            data) {
            const auto* items = reinterpret_cast<const unsigned long*>(data);
            windows.assign(items, items + count);
        }
        if (data) XFree(data);
        return windows;
    }

private:
    // The servers' chatter goes nowhere; `kept` is a descriptor the server keeps.
    static pid_t spawn(const std::vector<std::string>& command, std::initializer_list<std::string> extraEnv,
                       int kept = -1) {
        std::vector<std::string> environment;
        // The servers use the system's own XDG folders, whatever private ones a test set up for itself.
        for (char** e = environ; *e; ++e) {
            const std::string entry(*e);
            if (entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("XDG_", 0) != 0) environment.push_back(entry);
        }
        environment.insert(environment.end(), extraEnv.begin(), extraEnv.end());
        HelperStreams streams;
        if (kept >= 0) streams.kept.push_back(kept);
        return startHelper(command, environment, streams);
    }

    static void stop(pid_t& pid) {
        if (pid <= 0) return;
        endHelper(pid);
        pid = -1;
    }

    // openbox announces itself through _NET_SUPPORTING_WM_CHECK on the root window.
    bool waitForWindowManager() {
        Display* dpy = connect();
        if (!dpy) return false;
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        bool ready = false;
        while (!ready && std::chrono::steady_clock::now() < deadline) {
            ready = rootWindows(dpy, "_NET_SUPPORTING_WM_CHECK").size() == 1;
            if (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // openbox names itself before it has finished starting, and windows mapped meanwhile stay unmanaged: a
        // probe window shows when it manages new ones.
        ready = ready && probeManaged(dpy, deadline);
        XCloseDisplay(dpy);
        return ready;
    }

    // Each probe is given longer than the one before, so a slow machine's openbox gets to every probe in the end.
    static bool probeManaged(Display* dpy, std::chrono::steady_clock::time_point deadline) {
        for (int attempt = 1; std::chrono::steady_clock::now() < deadline; ++attempt) {
            const Window probe = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
            XMapWindow(dpy, probe);
            XSync(dpy, False);
            const auto given = std::chrono::steady_clock::now() + attempt * std::chrono::milliseconds(200);
            bool managed = false;
            while (!managed && std::chrono::steady_clock::now() < std::min(given, deadline)) {
                const auto clients = rootWindows(dpy, "_NET_CLIENT_LIST");
                managed = std::find(clients.begin(), clients.end(), probe) != clients.end();
                if (!managed) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            XDestroyWindow(dpy, probe);
            XSync(dpy, False);
            if (managed) return true;
        }
        return false;
    }

    std::string problem_;
    std::string display_;
    pid_t xvfb_ = -1;
    pid_t wm_ = -1;
};

} // namespace orvane::testing
