#include "Platform/Linux/Power/TrayHostWatch.hpp"

#include "Base/Support/Clock.hpp"
#include "Base/Support/Scheduler.hpp"
#include "Platform/Linux/TempFolder.hpp"
#include "Support/Patience.hpp"
#include "Support/SilentBus.hpp"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace orvane::linux_platform {
namespace {

// A socket that a process of another user (nobody) listens on and never answers, as another user's program that took
// the bus's address first.
class AnotherUsersSocket {
public:
    static constexpr uid_t kUser = 65534;

    explicit AnotherUsersSocket(const std::filesystem::path& path) : path_(path) {
        int ready[2];
        if (::pipe(ready) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
            // The peer a connection meets is who listened: the socket is made where only root may, then listened on
            // as the other user.
            const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::setgid(kUser) == 0 &&
                ::setuid(kUser) == 0 && ::listen(listener, 8) == 0) {
                [[maybe_unused]] const auto written = ::write(ready[1], "1", 1);
            }
            ::close(ready[1]);
            ::pause();
            ::_exit(0);
        }
        ::close(ready[1]);
        char answer = 0;
        listening_ = pid_ > 0 && ::read(ready[0], &answer, 1) == 1;
        ::close(ready[0]);
    }
    ~AnotherUsersSocket() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    AnotherUsersSocket(const AnotherUsersSocket&) = delete;
    AnotherUsersSocket& operator=(const AnotherUsersSocket&) = delete;

    bool listening() const { return listening_; }
    std::string address() const { return "unix:path=" + path_.string(); }

private:
    std::filesystem::path path_;
    pid_t pid_ = -1;
    bool listening_ = false;
};

// What the watch of the bus at `address` says first.
std::string firstOutcome(const std::string& address) {
    ManualClock clock;
    auto main = std::make_shared<ManualScheduler>(clock);
    std::vector<std::string> said;
    TrayHostWatch watch(main, [&](const std::string& silence) { said.push_back(silence); }, address);
    testing::waitUntil([&] { return !said.empty(); }, [&] {
        main->runDue();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    });
    return said.empty() ? "(nothing said)" : said.front();
}

// Where the toolkit would wait on the session bus for ever, the item waits instead, saying why; where no bus is there
// the toolkit finds none at once, and the item is made (as the toolkit then falls back on the X tray).
TEST(TrayHostWatch, TheItemWaitsForABusThatWouldHoldTheToolkit) {
    testing::TempFolder folder;
    testing::SilentBus silent(folder.path() / "silent");
    testing::SilentBus stopped(folder.path() / "stopped", true);
    ASSERT_FALSE(silent.address().empty() || stopped.address().empty());
    EXPECT_EQ(firstOutcome(silent.address()), "the session bus did not answer within 2 seconds");
    EXPECT_EQ(firstOutcome(stopped.address()),
              "cannot connect to the session bus: Resource temporarily unavailable");
    EXPECT_EQ(firstOutcome("unix:path=" + (folder.path() / "none").string()), "");
}

// A bus at the session's address that another user's program listens on is not taken, and nothing of it is read.
TEST(TrayHostWatch, ABusOfAnotherUserIsNotTaken) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can listen as another user here";
    testing::TempFolder folder;
    AnotherUsersSocket socket(folder.path() / "bus");
    ASSERT_TRUE(socket.listening());
    EXPECT_EQ(firstOutcome(socket.address()), "the session bus found is not used: it is another user's (user 65534)");
}

} // namespace
} // namespace orvane::linux_platform
