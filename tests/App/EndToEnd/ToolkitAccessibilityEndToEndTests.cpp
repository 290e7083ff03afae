// The toolkit's accessibility bridge in the real program: it is given only an accessibility bus the program checked.
#include <gtest/gtest.h>

#include "Platform/Linux/Accessibility/StandInAccessibilityBus.hpp"
#include "Platform/Linux/TempFolder.hpp"
#include "Support/ChildProgram.hpp"
#include "Support/FileBytes.hpp"
#include "Support/Patience.hpp"
#include "Support/PrivateBus.hpp"
#include "Support/ProgramWindows.hpp"
#include "Support/TestXServer.hpp"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace orvane {
namespace {

// A launcher on the session bus may answer with an address that makes libdbus start a program of its choosing
// (unixexec:), alone or after an address it would try first. With accessibility switched on for the toolkit, the
// program still starts nothing: the bridge stays off, and the program comes up as usual.
TEST(ToolkitAccessibilityEndToEnd, ALaunchersAddressThatStartsAProgramIsNeverUsed) {
    testing::TestXServer x;
    if (!x.problem().empty()) GTEST_SKIP() << x.problem();
    testing::PrivateBus session;
    if (session.address().empty()) GTEST_SKIP() << "dbus-daemon is not installed";
    Display* dpy = XOpenDisplay(x.display().c_str());
    ASSERT_NE(dpy, nullptr);
    testing::TempFolder folder;
    const auto started = folder.path() / "started";
    const auto program = folder.path() / "program";
    std::ofstream(program) << "#!/bin/sh\ntouch '" << started.string() << "'\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    int next = 0;
    for (const std::string& answer : {"unixexec:path=" + program.string(),
                                      "unix:path=" + (folder.path() / "none").string() + ";unixexec:path=" +
                                          program.string()}) {
        SCOPED_TRACE(answer);
        testing::StandInAccessibilityBus launcher(session.address(), answer);
        ASSERT_TRUE(launcher.started());
        const auto home = folder.path() / ("home" + std::to_string(next++));
        std::filesystem::create_directories(home / "runtime");
        std::filesystem::permissions(home / "runtime", std::filesystem::perms::owner_all);
        const auto log = home / "orvane.log";
        testing::ChildProgram orvane(ORVANE_PROGRAM, {"--settings", "general"},
                                     {{"DISPLAY", x.display()},
                                      {"QT_QPA_PLATFORM", "xcb"},
                                      {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"},
                                      {"AT_SPI_BUS_ADDRESS", ""},
                                      {"DBUS_SESSION_BUS_ADDRESS", session.address()},
                                      {"HOME", home.string()},
                                      {"XDG_CONFIG_HOME", (home / "config").string()},
                                      {"XDG_DATA_HOME", (home / "data").string()},
                                      {"XDG_RUNTIME_DIR", (home / "runtime").string()}},
                                     log);
        ASSERT_TRUE(orvane.started());
        // Up: the settings window shows, so the bridge was made before; the launcher's program would run before.
        const auto saidOff = [&] {
            return testing::readFile(log).find(
                       "Orvane: the accessibility bus launcher named a bus that is not a local socket; the "
                       "toolkit's accessibility bridge is off") != std::string::npos;
        };
        const auto windowShows = [&] { return !testing::ProgramWindows::managed(dpy, orvane.pid()).empty(); };
        testing::waitUntil(
            [&] { return std::filesystem::exists(started) || !orvane.isRunning() || (saidOff() && windowShows()); },
            [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); });
        EXPECT_FALSE(std::filesystem::exists(started)) << "the launcher's program was started";
        ASSERT_TRUE(orvane.isRunning()) << "the program ended: " << testing::readFile(log);
        EXPECT_TRUE(saidOff()) << testing::readFile(log);
        EXPECT_TRUE(windowShows()) << "no window ever showed";
    }
    XCloseDisplay(dpy);
}

} // namespace
} // namespace orvane
