#include "Platform/Linux/TerminationWatch.hpp"

#include "Base/Support/SerialQueue.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <ctime>
#include <sched.h>
#include <thread>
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

// Work on the processor for `time` of the calling thread's own time.
void workFor(std::chrono::nanoseconds time) {
    const auto now = [] {
        timespec spent{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &spent);
        return std::chrono::seconds(spent.tv_sec) + std::chrono::nanoseconds(spent.tv_nsec);
    };
    const auto until = now() + time;
    while (now() < until) {
    }
}

// Each case runs in a child process of its own: the program whose main thread is stuck ends by the signal it was
// sent, after giving back what it holds, and never waits for the main thread.
TEST(TerminationWatchDeathTest, EndsAProgramWhoseMainThreadIsStuckAfterReleasingWhatItHolds) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A first SIGTERM, or SIGHUP (a closed terminal), that the main thread never takes up.
    for (const int signal : {SIGTERM, SIGHUP}) {
        EXPECT_EXIT(
            {
                auto releases = std::make_shared<EmergencyRelease>();
                auto held = announceRelease(*releases);
                TerminationWatch watch(releases, [] {}, std::chrono::milliseconds(100));
                ::raise(signal);
                hang();
            },
            ::testing::KilledBySignal(signal), "released what it held");
    }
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
    // Taken up, but the main thread never leaves its event loop, and no second signal comes.
    EXPECT_EXIT(
        {
            auto releases = std::make_shared<EmergencyRelease>();
            auto held = announceRelease(*releases);
            TerminationWatch* self = nullptr;
            TerminationWatch watch(releases, [&self] { self->takenUp(); }, std::chrono::milliseconds(100));
            self = &watch;
            ::raise(SIGTERM);
            hang();
        },
        ::testing::KilledBySignal(SIGTERM), "released what it held");
}

// The main thread left its event loop (after the menu's Quit, say) and tears the program down, which waits on a
// serial queue whose task never ends, as a read from a hung network mount would not: the program still ends, with
// the exit code it had reached.
TEST(TerminationWatchDeathTest, EndsATeardownStuckOnASerialQueueWithItsExitCode) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            auto releases = std::make_shared<EmergencyRelease>();
            auto held = announceRelease(*releases);
            TerminationWatch watch(releases, [] {}, std::chrono::milliseconds(100));
            {
                ThreadSerialQueue covers("covers");
                covers.async(hang);
                watch.leaving(3);
            }
            hang();
        },
        ::testing::ExitedWithCode(3), "released what it held");
}

// The main thread of a loaded machine waits its turn for a processor: an orderly quit that needs less of the main
// thread's own time than the patience ends by itself, however much longer the machine keeps it waiting.
TEST(TerminationWatchDeathTest, AQuitSlowedByALoadedMachineIsNotCutShort) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    if (::access("/proc/self/schedstat", R_OK) != 0)
        GTEST_SKIP() << "the kernel does not count the time a thread waits for a processor";
    EXPECT_EXIT(
        {
            // One processor, shared with four threads that never rest: the main thread runs a fifth of the time.
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(::sched_getcpu(), &one);
            ::sched_setaffinity(0, sizeof one, &one);
            std::atomic<bool> asked{false};
            TerminationWatch watch(std::make_shared<EmergencyRelease>(), [&asked] { asked = true; },
                                   std::chrono::milliseconds(100));
            static std::atomic<unsigned long> turns{0};
            for (int i = 0; i < 4; ++i) {
                std::thread([] {
                    for (;;) turns.fetch_add(1, std::memory_order_relaxed);
                }).detach();
            }
            ::raise(SIGTERM);
            while (!asked) {
            }
            // Each step takes less than the patience of the main thread's own time.
            workFor(std::chrono::milliseconds(40));
            watch.takenUp();
            workFor(std::chrono::milliseconds(40));
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// A program started with SIGHUP ignored (nohup) keeps running when its terminal closes.
TEST(TerminationWatch, LeavesASignalThatWasIgnoredAtStartIgnored) {
    struct sigaction ignore {}, earlier {}, watched {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGHUP, &ignore, &earlier);
    {
        TerminationWatch watch(std::make_shared<EmergencyRelease>(), [] {});
        ::sigaction(SIGHUP, nullptr, &watched);
    }
    ::sigaction(SIGHUP, &earlier, nullptr);
    EXPECT_EQ(watched.sa_handler, SIG_IGN);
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
