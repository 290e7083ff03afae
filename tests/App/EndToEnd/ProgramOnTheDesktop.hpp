#pragma once

// Google Test before the X headers, whose macros (None, Bool) would rewrite its names.
#include <gtest/gtest.h>

#include "Support/AccessibleDesktop.hpp"
#include "Platform/Linux/Audio/PulseTestServer.hpp"
#include "Platform/Linux/TempFolder.hpp"
#include "Platform/Linux/X11/X11TestClients.hpp"
#include "Support/ChildProgram.hpp"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orvane::testing {

// The real program on a private X server with a window manager, a sound server and an accessibility bus that this
// process reads as a screen reader would, with a home and a data folder of its own. A process reads one
// accessibility bus for its whole life: a test of this fixture runs in a process of its own.
class ProgramOnTheDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        if (!x_.problem().empty()) GTEST_SKIP() << x_.problem();
        if (!desktop_.problem().empty()) GTEST_SKIP() << desktop_.problem();
        if (!pulse_.isRunning()) GTEST_SKIP() << pulse_.problem();
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        clients_ = std::make_unique<X11TestClients>(x_);
        std::filesystem::create_directories(runtime());
        std::filesystem::permissions(runtime(), std::filesystem::perms::owner_all);
        desktop_.start(x_.display(), home_.path() / "registry.log");
    }

    Display* dpy() const { return clients_->display(); }
    std::filesystem::path runtime() const { return home_.path() / "runtime"; }
    std::filesystem::path data() const { return home_.path() / "config" / "Orvane"; }
    std::filesystem::path log() const { return home_.path() / "orvane.log"; }

    // The program with these arguments, on this desktop; `instead` replaces what the desktop gives it (its session
    // bus).
    std::unique_ptr<ChildProgram> start(const std::vector<std::string>& arguments,
                                        const std::map<std::string, std::string>& instead = {}) {
        auto environment = desktop_.environment();
        for (const auto& [name, value] : instead) environment[name] = value;
        environment.insert({{"DISPLAY", x_.display()},
                            {"QT_QPA_PLATFORM", "xcb"},
                            {"HOME", home_.path().string()},
                            {"XDG_CONFIG_HOME", (home_.path() / "config").string()},
                            {"XDG_DATA_HOME", (home_.path() / "data").string()},
                            {"XDG_RUNTIME_DIR", runtime().string()},
                            {"PULSE_SERVER", pulse_.address()}});
        return std::make_unique<ChildProgram>(ORVANE_PROGRAM, arguments, environment, log());
    }

    TestXServer x_;
    PulseTestServer pulse_;
    AccessibleDesktop desktop_;
    TempFolder home_;
    std::unique_ptr<X11TestClients> clients_;
};

} // namespace orvane::testing
