#include "Platform/Linux/Bus/ConnectionCut.hpp"

#include "Platform/Linux/TempFolder.hpp"
#include "Support/SilentBus.hpp"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <future>
#include <string>

namespace orvane::linux_platform {
namespace {

using namespace std::chrono_literals;
using Outcome = ConnectionCut::Outcome;

// A socket connected to the local socket at `path`; -1 when it could not connect.
int connectTo(const std::filesystem::path& path) {
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (socket >= 0 && ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return socket;
    if (socket >= 0) ::close(socket);
    return -1;
}

// Whether `socket` is still open both ways: nothing to read yet, and no end of the stream either.
bool stillOpen(int socket) {
    char byte = 0;
    return ::recv(socket, &byte, 1, MSG_DONTWAIT) < 0 && errno == EAGAIN;
}

// What a D-Bus library does on a bus that stalls: it connects, then waits for the greeting without end. Returns how
// the wait ended: false when the stream ended (the socket was shut down).
bool waitForGreeting(const std::filesystem::path& path) {
    const int socket = connectTo(path);
    if (socket < 0) return true;
    char byte = 0;
    const bool greeted = ::recv(socket, &byte, 1, 0) > 0;
    ::close(socket);
    return greeted;
}

// A connect that would wait for ever is ended at its deadline, or at once when the program goes on without it; the
// sockets the process had open to the same bus before stay as they were, and after a cut nothing more is connected.
TEST(ConnectionCut, EndsAConnectStuckInItsGreetingAndNothingElse) {
    testing::TempFolder folder;
    testing::SilentBus silent(folder.path() / "bus");
    ASSERT_FALSE(silent.address().empty());
    const int before = connectTo(silent.path());
    ASSERT_GE(before, 0);

    ConnectionCut cut;
    bool greeted = true;
    EXPECT_EQ(cut.run(silent.address(), 200ms,
                      [&] { greeted = waitForGreeting(silent.path()); }),
              Outcome::cut);
    EXPECT_FALSE(greeted);
    EXPECT_TRUE(stillOpen(before));

    // A connect that returns by itself is left alone.
    EXPECT_EQ(cut.run(silent.address(), 200ms, [] {}), Outcome::done);

    // Cut from another thread while a connect waits with no deadline near.
    std::promise<void> waiting;
    auto stuck = std::async(std::launch::async, [&] {
        return cut.run(silent.address(), 1h, [&] {
            waiting.set_value();
            greeted = waitForGreeting(silent.path());
        });
    });
    waiting.get_future().wait();
    cut.cut();
    EXPECT_EQ(stuck.get(), Outcome::cut);
    EXPECT_FALSE(greeted);
    EXPECT_TRUE(stillOpen(before));

    bool ran = false;
    EXPECT_EQ(cut.run(silent.address(), 1h, [&] { ran = true; }), Outcome::refused);
    EXPECT_FALSE(ran);
    ::close(before);
}

} // namespace
} // namespace orvane::linux_platform
