#include "Platform/Linux/Bus/BusAddress.hpp"

#include "Platform/Linux/TempFolder.hpp"
#include "Support/LongGreeting.hpp"
#include "Support/PrivateBus.hpp"
#include "Support/SilentBus.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace orvane::linux_platform {
namespace {

using namespace std::chrono_literals;

// Whether the bus at `address` is one to take, within a second: "" when it is, else why not.
std::string look(const std::string& address, bool& silent) {
    return whyBusIsNotToTake(address, std::chrono::steady_clock::now() + 1s, silent);
}

// A bus is taken only where one local socket of the user's greets as a bus does. The address is read as the
// libraries read it (kinds, keys, escapes, several in a row), and anything a library would try that cannot be
// looked at first is refused.
TEST(BusAddress, OnlyAUsersBusThatGreetsAsABusIsTaken) {
    testing::PrivateBus bus;
    if (bus.address().empty()) GTEST_SKIP() << "dbus-daemon is not installed";
    testing::TempFolder folder;
    testing::SilentBus silent(folder.path() / "silent");
    ASSERT_FALSE(silent.address().empty());
    const std::string greetingName = "orvane-long-greeting-" + std::to_string(::getpid());
    testing::LongGreeting greeting(greetingName, 1 << 20);
    ASSERT_TRUE(greeting.listening());
    const std::string none = (folder.path() / "none").string();
    // The silent bus's path, with a letter of it escaped as an address may have it.
    std::string escaped = silent.path().string();
    escaped.replace(escaped.rfind("silent"), 1, "%73");

    const struct {
        std::string address;
        std::string why; // how the reason begins; "" when the bus is taken
        bool silent;
    } cases[] = {
        {bus.address(), "", false},
        {"unix:path=" + none + ";" + bus.address(), "", false},
        {"", "there is none", false},
        {"tcp:host=127.0.0.1,port=9", "it is not a local socket", false},
        {"unixexec:path=/bin/true", "it is not a local socket", false},
        {bus.address() + ";unixexec:path=/bin/true", "it is not a local socket", false},
        {"unix:tmpdir=/tmp", "it is not a local socket", false},
        {"unix:path=" + none, none + ": No such file or directory", false},
        {"unix:path=%zz", "it is not a local socket", false},
        {"unix:path=" + escaped, silent.path().string() + ": it did not answer within 1 seconds", true},
        {"unix:abstract=" + greetingName, "@" + greetingName + ": its greeting is not a bus's", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        bool wasSilent = !c.silent;
        const std::string why = look(c.address, wasSilent);
        EXPECT_EQ(why.substr(0, c.why.size()), c.why);
        EXPECT_EQ(why.empty(), c.why.empty()) << why;
        EXPECT_EQ(wasSilent, c.silent);
    }
}

// The session bus is where the desktop says, else the runtime folder's "bus" socket, else nowhere: no program is
// started to find one.
TEST(BusAddress, TheSessionBusIsTheEnvironmentsElseTheRuntimeFoldersSocket) {
    testing::TempFolder folder;
    const auto runtime = folder.path() / "run time";
    std::filesystem::create_directories(runtime);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/given", 1);
    EXPECT_EQ(sessionBusAddress(), "unix:path=/given");
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_EQ(sessionBusAddress(), "");
    testing::SilentBus socket(runtime / "bus");
    ASSERT_FALSE(socket.address().empty());
    const std::string address = sessionBusAddress();
    EXPECT_EQ(address, "unix:path=" + folder.path().string() + "/run%20time/bus");
    bool silent = false;
    EXPECT_NE(look(address, silent).find("it did not answer"), std::string::npos) << "the escaped address is the socket";
}

// A socket file's address reads back as that file; an address naming anything else has no one file to point a link at.
TEST(BusAddress, TheSocketFileOfAnAddressIsFoundOnlyWhereItNamesOneFile) {
    EXPECT_EQ(socketPath(socketAddress("/run/user/1000/at-spi/bus 0,x;y")), "/run/user/1000/at-spi/bus 0,x;y");
    const struct {
        const char* address;
        std::optional<std::string> file;
    } cases[] = {
        {"unix:path=/run/user/1000/at-spi/bus_0", "/run/user/1000/at-spi/bus_0"},
        {"unix:path=/run/user/1000/at-spi/bus_0,guid=0123456789abcdef0123456789abcdef", "/run/user/1000/at-spi/bus_0"},
        {"unix:path=/tmp/a%20b", "/tmp/a b"},
        {"unix:abstract=/tmp/dbus-a", std::nullopt},
        {"unix:path=/tmp/a;unix:path=/tmp/b", std::nullopt},
        {"tcp:host=127.0.0.1,port=4000", std::nullopt},
        {"unixexec:path=/bin/true", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(socketPath(c.address), c.file) << c.address;
}

} // namespace
} // namespace orvane::linux_platform
