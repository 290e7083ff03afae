#include "Platform/Linux/TerminationWatch.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

namespace orvane::linux_platform {
namespace {

// What the program holds says so on stderr when it is given back, where the death test reads it.
Connection announceRelease(EmergencyRelease& releases) {
    return releases.add([] {
        static constexpr char text[] = "released what it held\n";
        [[maybe_unused]] const auto n = ::write(STDERR_FILENO, text, sizeof text - 1);
    });
}

// The main thread of a program that hangs: it never gets to anything again.
[[noreturn]] void hang() {
    for (;;) ::pause();
}

// Each case runs in a child process of its own: the program whose main thread is stuck ends by the signal it was
// sent, after giving back what it holds, and never waits for the main thread.
TEST(TerminationWatchDeathTest, EndsAProgramWhoseMainThreadIsStuckAfterReleasingWhatItHolds) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A first SIGTERM that the main thread never takes up.
    EXPECT_EXIT(
        {
            auto releases = std::make_shared<EmergencyRelease>();
            auto held = announceRelease(*releases);
            TerminationWatch watch(releases, [] {}, std::chrono::milliseconds(100));
            ::raise(SIGTERM);
            hang();
        },
        ::testing::KilledBySignal(SIGTERM), "released what it held");
    // A first SIGINT taken up by a main thread that then hangs while quitting; the user presses Ctrl-C again.
    EXPECT_EXIT(
        {
            auto releases = std::make_shared<EmergencyRelease>();
            auto held = announceRelease(*releases);
            TerminationWatch* self = nullptr;
            TerminationWatch watch(releases, [&self] { self->takenUp(); }, std::chrono::hours(1));
            self = &watch;
            ::raise(SIGINT);
            ::raise(SIGINT);
            hang();
        },
        ::testing::KilledBySignal(SIGINT), "released what it held");
}

// A release that was removed, or that ran already, never runs (again); the newest runs first.
TEST(EmergencyRelease, RunsEachReleaseInPlaceOnceNewestFirst) {
    EmergencyRelease releases;
    std::vector<int> ran;
    auto first = releases.add([&] { ran.push_back(1); });
    auto removed = releases.add([&] { ran.push_back(2); });
    auto last = releases.add([&] { ran.push_back(3); });
    removed.disconnect();
    releases.releaseAll();
    releases.releaseAll();
    EXPECT_EQ(ran, (std::vector<int>{3, 1}));
}

} // namespace
} // namespace orvane::linux_platform
