#include "Core/Knob/Display/DisplayBrightnessTarget.hpp"
#include "Core/Knob/Display/ExternalDisplays.hpp"
#include "Platform/Sim/SimDdcServices.hpp"
#include "Platform/Sim/SimMonitor.hpp"
#include "Platform/Sim/SimOverlayPanels.hpp"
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

// The external monitor behind a bus that really takes its time, with the DDC queue kept busy sending.
struct BusyMonitor {
    BusyMonitor() {
        sim.ddcServices->setPorts({{{"DEL", 1, 1}, channel}});
        screens->setScreens(
            {{5, "HDMI-1", Rect{{0, 0}, 1920, 1080}, Rect{{0, 0}, 1920, 1080}, testing::edidBlock("DEL", 1, 1)}});
        externals->refresh();
        queue->drain();
        sim.scheduler->runDue();
    }
    ~BusyMonitor() { queue->drain(); }

    sim::SimPlatform sim;
    std::shared_ptr<ThreadSerialQueue> queue = std::make_shared<ThreadSerialQueue>(ExternalDisplays::queueLabel);
    std::shared_ptr<SlowMonitor> channel = std::make_shared<SlowMonitor>();
    std::shared_ptr<sim::SimScreenService> screens = std::make_shared<sim::SimScreenService>();
    std::shared_ptr<ExternalDisplays> externals =
        ExternalDisplays::create({sim.scheduler, queue, sim.ddcServices, screens, sim.powerEvents});
};

// The registry's write alone: the cache and the pending value change, the packet goes out later.
void BM_ExternalDisplaysWriteWhileTurning(benchmark::State& state) {
    BusyMonitor bed;
    double value = 0;
    for (auto _ : state) {
        value = value >= 100 ? 0 : value + 1;
        benchmark::DoNotOptimize(bed.externals->write(value, 0x10, 5));
    }
}
BENCHMARK(BM_ExternalDisplaysWriteWhileTurning);

// One detent of the brightness Knob on a DDC/CI monitor, as the Knob controller writes it while the user turns.
void BM_BrightnessKnobWriteWhileTurning(benchmark::State& state) {
    BusyMonitor bed;
    auto windows = std::make_shared<sim::SimWindowService>();
    auto shade = ScreenShade::create(bed.screens, std::make_shared<sim::SimOverlayPanels>(windows, 100));
    DisplayBrightnessTarget target(shade, bed.externals, bed.sim.displayBacklight, bed.screens);
    (void)target.read({960, 540});
    double value = 0;
    for (auto _ : state) {
        value = value >= 100 ? 0 : value + 1;
        benchmark::DoNotOptimize(target.write(value));
    }
}
BENCHMARK(BM_BrightnessKnobWriteWhileTurning);

} // namespace
