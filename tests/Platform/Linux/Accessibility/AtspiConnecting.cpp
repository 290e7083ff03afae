#include "Base/Support/Clock.hpp"
#include "Base/Support/Deadline.hpp"
#include "Base/Support/Log.hpp"
#include "Platform/Linux/Accessibility/AtspiMenuAccessibility.hpp"
#include "Platform/Linux/Accessibility/LibdbusQuestions.hpp"
#include "Platform/Linux/Accessibility/StandInAccessibilityBus.hpp"
#include "Platform/Linux/TempFolder.hpp"
#include "Support/Patience.hpp"
#include "Support/PrivateBus.hpp"
#include "Support/SilentBus.hpp"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <future>
#include <string>

namespace orvane {
namespace {

// A program of its own: the reader keeps one connection for the whole process, and these cases need it unmade, so
// that every request goes through the steps of connecting.

using testing::SilentBus;

// How long the test waits for a request whose deadline is a second: well short of the 25 seconds libdbus would
// wait for a bus that does not answer, and long enough for any machine to finish the second.
constexpr auto kWellWithinTheLibrarysWait = std::chrono::seconds(15);

// Reconnecting after the connection was lost goes the same way as the first request: the session bus, the
// accessibility bus's launcher on it, then the accessibility bus. Whichever of the buses stops answering or taking
// connections, a request ends by its deadline with nothing found, and the next one is asked afresh.
TEST(AtspiMenuAccessibilityConnecting, ABusThatStopsAnsweringHoldsARequestOnlyUntilItsDeadline) {
    testing::TempFolder folder;
    SilentBus silent(folder.path() / "silent", false);
    SilentBus full(folder.path() / "full", true);
    ASSERT_FALSE(silent.address().empty());
    ASSERT_FALSE(full.address().empty());
    testing::PrivateBus session;
    if (session.address().empty()) GTEST_SKIP() << "dbus-daemon is not installed";
    testing::StandInAccessibilityBus launcher(session.address(), silent.address());
    ASSERT_TRUE(launcher.started());
    const struct {
        const char* name;
        std::string sessionAddress;
        std::string accessibilityAddress;
    } cases[] = {
        {"the session bus", silent.address(), ""},
        {"the accessibility bus the launcher names", session.address(), ""},
        {"the accessibility bus the environment names", "", silent.address()},
        {"a session bus that takes no more connections", full.address(), ""},
        {"an accessibility bus that takes no more connections", "", full.address()},
    };
    linux_platform::AtspiMenuAccessibility accessibility;
    const SteadyClock clock;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::setenv("DBUS_SESSION_BUS_ADDRESS", c.sessionAddress.c_str(), 1);
        ::setenv("AT_SPI_BUS_ADDRESS", c.accessibilityAddress.c_str(), 1);
        for (int request = 0; request < 2; ++request) {
            auto found = std::async(std::launch::async,
                                    [&] { return accessibility.menuBar(::getpid(), Deadline(clock, 1.0)); });
            const bool ended = found.wait_for(kWellWithinTheLibrarysWait) == std::future_status::ready;
            // A reader still waiting is let go, so the test fails rather than waits with it.
            if (!ended) {
                silent.hangUp();
                full.hangUp();
            }
            ASSERT_TRUE(ended) << "the request was still waiting for the bus";
            EXPECT_EQ(found.get(), nullptr);
        }
        // With no time left, no bus is even asked.
        EXPECT_EQ(accessibility.menuBar(::getpid(), Deadline(clock, 0)), nullptr);
    }
}

// A bus that takes no more connections keeps one opening of the program's waiting there, and holds up no other bus:
// the next one opens meanwhile as it would without it.
TEST(AtspiMenuAccessibilityConnecting, ABusThatTakesNoConnectionsHoldsUpNoOtherBus) {
    testing::TempFolder folder;
    SilentBus full(folder.path() / "full", true);
    ASSERT_FALSE(full.address().empty());
    testing::PrivateBus other;
    if (other.address().empty()) GTEST_SKIP() << "dbus-daemon is not installed";
    const std::lock_guard lock(linux_platform::libdbus::busLock());
    EXPECT_EQ(linux_platform::libdbus::openBus(full.address().c_str(), nullptr), nullptr);
    DBusConnection* opened = linux_platform::libdbus::openBus(other.address().c_str(), nullptr);
    EXPECT_NE(opened, nullptr) << "the stopped bus held up another";
    if (opened) linux_platform::libdbus::closeConnection(opened);
    // The opening still waiting there lets go once its bus is gone.
    full.hangUp();
}

// The launcher's answer, and the environment's address, are used only when a local socket: an address can also name a program for libdbus to
// start (unixexec:), alone or after another address it would try first.
TEST(AtspiMenuAccessibilityConnecting, TheLaunchersAnswerAndTheEnvironmentsAreUsedOnlyAsALocalSocket) {
    testing::TempFolder folder;
    const auto started = folder.path() / "started";
    const auto program = folder.path() / "program";
    std::ofstream(program) << "#!/bin/sh\ntouch '" << started.string() << "'\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    testing::PrivateBus session;
    if (session.address().empty()) GTEST_SKIP() << "dbus-daemon is not installed";
    ::setenv("DBUS_SESSION_BUS_ADDRESS", session.address().c_str(), 1);
    ::unsetenv("AT_SPI_BUS_ADDRESS");
    linux_platform::AtspiMenuAccessibility accessibility;
    const SteadyClock clock;
    for (const std::string& answer : {"unixexec:path=" + program.string(),
                                      "unix:path=" + (folder.path() / "none").string() + ";unixexec:path=" +
                                          program.string(),
                                      std::string("tcp:host=127.0.0.1,port=9")}) {
        SCOPED_TRACE(answer);
        testing::StandInAccessibilityBus launcher(session.address(), answer);
        ASSERT_TRUE(launcher.started());
        ScopedLogCapture log;
        EXPECT_EQ(accessibility.menuBar(::getpid(), Deadline(clock, 5.0)), nullptr);
        EXPECT_TRUE(log.contains("Orvane: the accessibility bus launcher named a bus that is not a local socket"));
        EXPECT_FALSE(std::filesystem::exists(started)) << "the address's program was started";
    }
    // The environment's address likewise.
    for (const std::string& given : {"unixexec:path=" + program.string(),
                                     "unix:path=" + (folder.path() / "none").string() + ";unixexec:path=" +
                                         program.string()}) {
        SCOPED_TRACE(given);
        ::setenv("AT_SPI_BUS_ADDRESS", given.c_str(), 1);
        ScopedLogCapture log;
        EXPECT_EQ(accessibility.menuBar(::getpid(), Deadline(clock, 5.0)), nullptr);
        EXPECT_TRUE(log.contains("Orvane: AT_SPI_BUS_ADDRESS names a bus that is not a local socket"));
        EXPECT_FALSE(std::filesystem::exists(started)) << "the address's program was started";
    }
    ::unsetenv("AT_SPI_BUS_ADDRESS");
}

} // namespace
} // namespace orvane
