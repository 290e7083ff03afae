#pragma once

// Qt's headers (which ChildProgram's users may include) before Xlib's macros.
#include "Support/ChildProgram.hpp"
#include "Support/Patience.hpp"

#include <X11/Xlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace orvane::testing {

// A compositing manager (xcompmgr, blending windows' alpha as a desktop's does) on a test's X server for the lifetime
// of the object, started with `arguments` (["-a"]: the X server composites the windows, without their alpha).
// problem() says why there is none; tests then skip with that message.
class TestCompositor {
public:
    explicit TestCompositor(const std::string& display, const std::vector<std::string>& arguments = {}) {
        if (!onPath("xcompmgr")) {
            problem_ = "xcompmgr is not installed (scripts/install-deps installs it)";
            return;
        }
        program_ = std::make_unique<ChildProgram>("xcompmgr", arguments,
                                                  std::map<std::string, std::string>{{"DISPLAY", display}},
                                                  "/dev/null");
        Display* dpy = XOpenDisplay(display.c_str());
        const Atom selection = dpy ? XInternAtom(dpy, "_NET_WM_CM_S0", False) : 0;
        // It owns the screen's compositing selection once it has taken the screen over.
        const bool running =
            dpy && program_->started() &&
            waitUntil([&] { return XGetSelectionOwner(dpy, selection) != 0 || !program_->isRunning(); },
                      [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }) &&
            program_->isRunning();
        if (dpy) XCloseDisplay(dpy);
        if (!running) problem_ = "xcompmgr did not start on " + display;
    }

    // Empty when the compositing manager runs.
    const std::string& problem() const { return problem_; }

private:
    static bool onPath(const std::string& program) {
        const char* path = std::getenv("PATH");
        const std::string dirs = path ? path : "/usr/bin:/bin";
        std::size_t start = 0;
        while (start <= dirs.size()) {
            const std::size_t end = dirs.find(':', start);
            const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!dir.empty() && ::access((std::filesystem::path(dir) / program).c_str(), X_OK) == 0) return true;
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return false;
    }

    std::unique_ptr<ChildProgram> program_;
    std::string problem_;
};

} // namespace orvane::testing
