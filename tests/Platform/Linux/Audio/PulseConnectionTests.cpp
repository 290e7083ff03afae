#include "Base/Support/Clock.hpp"
#include "Base/Support/Scheduler.hpp"
#include "Platform/Linux/Audio/PulseConnection.hpp"
#include "PulseTestServer.hpp"
#include "Platform/Linux/TempFolder.hpp"
#include "Support/Patience.hpp"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace orvane::linux_platform {
namespace {

// The process's umask, read without changing it.
mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Sets an environment variable (or removes it, given nullopt) for its lifetime.
class Setting {
public:
    Setting(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~Setting() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    Setting(const Setting&) = delete;
    Setting& operator=(const Setting&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Waits until every connection is ready.
bool allReady(const std::vector<std::unique_ptr<PulseConnection>>& connections) {
    const auto ready = [&] {
        return std::all_of(connections.begin(), connections.end(), [](const auto& connection) {
            const PulseConnection::Lock lock(*connection);
            return connection->isReady();
        });
    };
    return testing::waitUntil(ready, [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); });
}

// The sound library makes its folders private by setting the process's umask for a moment as a connection starts;
// two connections starting at once on their own threads could leave it 0077 for good, for the files the program
// writes and the apps it starts. Connections found the way a desktop session finds its server (where the library
// does that) leave the umask as the user set it, whether they start together or after something left it changed.
TEST(PulseConnection, StartingConnectionsLeaveTheUmaskAsTheUserSetIt) {
    testing::PulseTestServer server;
    if (!server.isRunning()) GTEST_SKIP() << server.problem();
    testing::TempFolder runtime;
    std::filesystem::create_directory(runtime.path() / "pulse");
    std::filesystem::create_symlink(server.address().substr(std::string_view("unix:").size()),
                                    runtime.path() / "pulse" / "native");
    const Setting runtimeFolder("XDG_RUNTIME_DIR", runtime.path().string());
    const Setting noServer("PULSE_SERVER", std::nullopt);
    const Setting noRuntimePath("PULSE_RUNTIME_PATH", std::nullopt);
    ManualClock clock;
    const auto scheduler = std::make_shared<ManualScheduler>(clock);
    const mode_t userMask = currentUmask();

    for (int round = 0; round < 10; ++round) {
        // Made on threads of their own at the same moment, as retries on the connections' own threads may be.
        std::vector<std::unique_ptr<PulseConnection>> connections(4);
        std::atomic<bool> go{false};
        std::vector<std::thread> starters;
        for (auto& connection : connections) {
            starters.emplace_back([&] {
                while (!go) std::this_thread::yield();
                connection = std::make_unique<PulseConnection>(scheduler, std::nullopt);
            });
        }
        go = true;
        for (auto& starter : starters) starter.join();
        ASSERT_TRUE(allReady(connections)) << "round " << round;
        ASSERT_EQ(currentUmask(), userMask) << "round " << round;
    }

    // What two threads at once leave behind (each puts back what the other set) is put right by the next start.
    ::umask(0077);
    std::vector<std::unique_ptr<PulseConnection>> later;
    later.push_back(std::make_unique<PulseConnection>(scheduler, std::nullopt));
    ASSERT_TRUE(allReady(later));
    EXPECT_EQ(currentUmask(), userMask);
    ::umask(userMask);
}

} // namespace
} // namespace orvane::linux_platform
