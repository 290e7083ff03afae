#pragma once

#include "Core/Knob/Display/ExternalDisplays.hpp"
#include "Platform/Sim/SimMonitor.hpp"
#include "Platform/Sim/SimPlatform.hpp"

#include <memory>

namespace orvane::testing {

// The simulated OS with one external monitor (display 5, brightness 40 of 100, speakers 30 of 100) and a DDC queue
// that runs only when the test says so.
struct DisplayTestBed {
    DisplayTestBed() {
        ddc->setPorts({{{"DEL", 0xA0B1, 77}, monitor}});
        online->setDisplays({{1, true, false, 0, 0, 0, "eDP-1"}, {5, false, false, vendor, 0xA0B1, 77, "HDMI-1"}});
        externals = ExternalDisplays::create({sim.scheduler, queue, ddc, online, sim.powerEvents});
    }

    // Lets the DDC queue and then the main thread catch up.
    void settle() {
        queue->drain();
        sim.scheduler->runDue();
    }

    static constexpr std::uint32_t vendor = (4u << 10) | (5u << 5) | 12u; // "DEL"
    sim::SimPlatform sim;
    std::shared_ptr<InlineSerialQueue> queue =
        std::make_shared<InlineSerialQueue>(ExternalDisplays::queueLabel, InlineSerialQueue::Mode::deferred);
    std::shared_ptr<sim::SimMonitor> monitor =
        std::make_shared<sim::SimMonitor>(std::map<std::uint8_t, sim::SimMonitor::Value>{{0x10, {40, 100}},
                                                                                         {0x62, {30, 100}}});
    std::shared_ptr<sim::SimDdcServices>& ddc = sim.ddcServices;
    std::shared_ptr<sim::SimOnlineDisplays>& online = sim.onlineDisplays;
    std::shared_ptr<ExternalDisplays> externals;
};

} // namespace orvane::testing
