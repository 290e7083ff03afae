// The toolkit's input method in the real program: it connects only to an input method bus the program checked.
#include <gtest/gtest.h>

#include "Platform/Linux/TempFolder.hpp"
#include "SettingsAtHome.hpp"
#include "Support/ChildProgram.hpp"
#include "Support/FileBytes.hpp"
#include "Support/Patience.hpp"
#include "Support/ProgramWindows.hpp"
#include "Support/SilentBus.hpp"
#include "Support/StandInService.hpp"
#include "Support/TestXServer.hpp"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace orvane {
namespace {

// With ibus asked for, an input method daemon whose bus never answers (a hung or stopped daemon), or that answers
// nothing on its bus, holds no part of the start: the window shows and the log says why the input method is off. One
// that answers gets the program's question for an input context, beside a session bus whose accessibility bus
// launcher is silent.
TEST(ToolkitInputMethodEndToEnd, OnlyAnInputMethodThatAnswersReachesTheToolkit) {
    testing::TestXServer x;
    if (!x.problem().empty()) GTEST_SKIP() << x.problem();
    testing::TempFolder folder;
    // The input method daemon on a bus of its own. One that answers keeps which processes asked it for an input
    // context (and gives them none: that the question came is enough here); a silent one answers nothing.
    testing::StandInService good("org.freedesktop.IBus", "org.freedesktop.IBus", "CreateInputContext");
    testing::StandInService silentDaemon("org.freedesktop.IBus", "org.freedesktop.IBus", "CreateInputContext", false);
    // A session bus whose accessibility bus launcher never answers: the program's question to it, which takes its
    // whole limit, holds up no look for the input method.
    testing::StandInService session("org.a11y.Bus", "org.a11y.Bus", "GetAddress", false);
    if (good.address().empty() || silentDaemon.address().empty() || session.address().empty())
        GTEST_SKIP() << "dbus-daemon is not installed";
    ASSERT_TRUE(good.started() && silentDaemon.started() && session.started());
    testing::SilentBus hung(folder.path() / "hung-bus");
    ASSERT_FALSE(hung.address().empty());
    // The toolkit's client is made only where the daemon is installed.
    const auto bin = folder.path() / "bin";
    std::filesystem::create_directories(bin);
    std::ofstream(bin / "ibus-daemon") << "#!/bin/sh\n";
    std::filesystem::permissions(bin / "ibus-daemon", std::filesystem::perms::owner_all);

    struct Case {
        const char* name;
        std::string address;
        std::string said; // why the input method is off; none when it is asked
    };
    const Case cases[] = {
        {"the daemon's bus never answers", hung.address(),
         "the input method's bus did not answer, or is not the user's"},
        {"the daemon answers nothing", silentDaemon.address(),
         "the input method (org.freedesktop.IBus) did not answer"},
        {"the daemon answers", good.address(), {}},
    };
    int next = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto home = folder.path() / ("home" + std::to_string(next++));
        std::filesystem::create_directories(home);
        // As the daemon writes it: the address, and a daemon that runs (this test).
        const auto addressFile = home / "ibus-address";
        std::ofstream(addressFile) << "IBUS_ADDRESS=" << c.address << "\nIBUS_DAEMON_PID=" << ::getpid() << "\n";
        const auto log = home / "orvane.log";
        const auto program = testing::startSettingsAtHome(home, x.display(),
                                                          {{"QT_IM_MODULE", "ibus"},
                                                           {"IBUS_ADDRESS_FILE", addressFile.string()},
                                                           {"PATH", bin.string() + ":" + std::getenv("PATH")},
                                                           {"DBUS_SESSION_BUS_ADDRESS", session.address()},
                                                           {"AT_SPI_BUS_ADDRESS", ""}});
        testing::ChildProgram& orvane = *program;
        ASSERT_TRUE(orvane.started());
        Display* dpy = XOpenDisplay(x.display().c_str());
        ASSERT_NE(dpy, nullptr);
        const std::string said = "Orvane: " + c.said + "; the toolkit's input method is off";
        const auto decided = [&] {
            return c.said.empty() ? good.wasCalledBy(orvane.pid())
                                  : testing::readFile(log).find(said) != std::string::npos;
        };
        const auto windowShows = [&] { return !testing::ProgramWindows::managed(dpy, orvane.pid()).empty(); };
        testing::waitUntil([&] { return !orvane.isRunning() || (decided() && windowShows()); },
                           [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); });
        ASSERT_TRUE(orvane.isRunning()) << "the program ended: " << testing::readFile(log);
        EXPECT_TRUE(windowShows()) << "no window ever showed\n" << testing::readFile(log);
        EXPECT_TRUE(decided()) << (c.said.empty() ? "the input method was never asked\n" : "")
                               << testing::readFile(log);
        XCloseDisplay(dpy);
    }
}

} // namespace
} // namespace orvane
