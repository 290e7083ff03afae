#include "Core/Knob/Display/ExternalDisplays.hpp"
#include "Platform/Sim/SimDdcServices.hpp"
#include "Platform/Sim/SimMonitor.hpp"
#include "Platform/Sim/SimScreenService.hpp"
#include "Support/EdidBlock.hpp"
#include "Platform/Sim/SimPlatform.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

namespace {

using namespace orvane;

// A monitor on a real-time bus: every pause really passes, as on an I²C line.
class SlowMonitor final : public DdcChannel {
public:
    bool write(std::uint8_t sub, std::span<const std::uint8_t> bytes) override { return monitor.write(sub, bytes); }
    std::optional<std::vector<std::uint8_t>> read(std::size_t n) override { return monitor.read(n); }
    void pause(double seconds) override { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }
    sim::SimMonitor monitor{{{0x10, {50, 100}}, {0x62, {20, 100}}}};
};

// One brightness write while turning, against a DDC queue kept busy sending the previous values: the write only
// updates the cache and the pending value, so its time must not depend on the bus.
void BM_ExternalDisplaysWriteWhileTurning(benchmark::State& state) {
    sim::SimPlatform sim;
    auto queue = std::make_shared<ThreadSerialQueue>(ExternalDisplays::queueLabel);
    auto channel = std::make_shared<SlowMonitor>();
    sim.ddcServices->setPorts({{{"DEL", 1, 1}, channel}});
    auto screens = std::make_shared<sim::SimScreenService>();
    screens->setScreens({{5, "HDMI-1", Rect{{0, 0}, 1920, 1080}, Rect{{0, 0}, 1920, 1080}, testing::edidBlock("DEL", 1, 1)}});
    auto externals = ExternalDisplays::create({sim.scheduler, queue, sim.ddcServices, screens, sim.powerEvents});
    externals->refresh();
    queue->drain();
    sim.scheduler->runDue();
    double value = 0;
    for (auto _ : state) {
        value = value >= 100 ? 0 : value + 1;
        benchmark::DoNotOptimize(externals->write(value, 0x10, 5));
    }
    queue->drain();
}
BENCHMARK(BM_ExternalDisplaysWriteWhileTurning);

} // namespace
