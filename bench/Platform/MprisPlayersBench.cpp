// Lists of the media players on a private bus crowded with player names that never answer, with and without another
// program taking and dropping player names as fast as the bus lets it: the time until the list is back on the main
// thread, and the time the main thread spent on it.
#include "Base/Support/Clock.hpp"
#include "Base/Support/Scheduler.hpp"
#include "Platform/Linux/Media/MprisMediaPlayers.hpp"
#include "Platform/Linux/Media/SilentMediaPlayers.hpp"
#include "Support/PrivateBus.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

using namespace orvane;
using Clock = std::chrono::steady_clock;

struct Crowd {
    explicit Crowd(int names) {
        if (bus.address().empty()) return;
        silent = std::make_unique<testing::SilentMediaPlayers>(bus.address(), names);
        players = std::make_shared<linux_platform::MprisMediaPlayers>(scheduler, bus.address());
    }

    // Lists once; answers the main thread's share of the time.
    Clock::duration list() {
        bool listed = false;
        players->list([&](std::vector<MediaPlayerInfo>) { listed = true; });
        Clock::duration onMainThread{};
        while (!listed) {
            if (scheduler->pendingCount() == 0) {
                std::this_thread::yield();
                continue;
            }
            const auto before = Clock::now();
            scheduler->runDue();
            onMainThread += Clock::now() - before;
        }
        return onMainThread;
    }

    testing::PrivateBus bus;
    ManualClock clock;
    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>(clock);
    std::unique_ptr<testing::SilentMediaPlayers> silent;
    std::shared_ptr<linux_platform::MprisMediaPlayers> players;
};

void BM_ListBesidePlayersThatNeverAnswer(benchmark::State& state) {
    Crowd crowd(int(state.range(0)));
    if (!crowd.players) {
        state.SkipWithError("dbus-daemon is not installed");
        return;
    }
    // The first list waits once for the names it finds, until it gives up on them; their questions give up soon
    // after.
    crowd.list();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    std::unique_ptr<testing::SilentMediaPlayers> flood;
    if (state.range(1) != 0) {
        flood = std::make_unique<testing::SilentMediaPlayers>(crowd.bus.address(), 4, 0, "flood");
        flood->setFlipping(true);
    }
    Clock::duration onMainThread{};
    for (auto _ : state) onMainThread += crowd.list();
    state.counters["main_thread_us"] = benchmark::Counter(
        double(std::chrono::duration_cast<std::chrono::microseconds>(onMainThread).count()),
        benchmark::Counter::kAvgIterations);
    if (flood) {
        state.counters["flips_per_s"] = benchmark::Counter(double(flood->flips()), benchmark::Counter::kIsRate);
        flood->setFlipping(false);
    }
}
BENCHMARK(BM_ListBesidePlayersThatNeverAnswer)
    ->ArgsProduct({{300, 3000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
