#pragma once

#include "Core/Knob/Display/ExternalDisplays.hpp"
#include "Platform/Sim/SimMonitor.hpp"
#include "Platform/Sim/SimPlatform.hpp"
#include "Platform/Sim/SimScreenService.hpp"
#include "Support/EdidBlock.hpp"

#include <memory>

namespace orvane::testing {

// The simulated OS with three displays side by side: the built-in panel (display 1), an external monitor that
// answers DDC/CI (display 5: brightness 40 of 100, speakers 30 of 100) and one that does not (display 7). The DDC
// queue runs only when the test says so.
struct DisplayTestBed {
    DisplayTestBed() {
        ddc->setPorts({{{"DEL", 0xA0B1, 77}, monitor}});
        screens->setScreens({builtIn, external, silent});
        externals = ExternalDisplays::create({sim.scheduler, queue, ddc, screens, sim.powerEvents});
    }

    // Lets the DDC queue and then the main thread catch up.
    void settle() {
        queue->drain();
        sim.scheduler->runDue();
    }

    ScreenInfo builtIn{1, "eDP-1", Rect{{0, 0}, 1440, 900}, Rect{{0, 0}, 1440, 875}, edidBlock("BOE", 0x0A1B, 0)};
    ScreenInfo external{5, "HDMI-1", Rect{{1440, 0}, 1920, 1080}, Rect{{1440, 0}, 1920, 1080},
                        edidBlock("DEL", 0xA0B1, 77)};
    ScreenInfo silent{7, "DP-1", Rect{{3360, 0}, 1920, 1080}, Rect{{3360, 0}, 1920, 1080}, {}};

    sim::SimPlatform sim;
    std::shared_ptr<sim::SimScreenService>& screens = sim.screens;
    std::shared_ptr<InlineSerialQueue> queue =
        std::make_shared<InlineSerialQueue>(ExternalDisplays::queueLabel, InlineSerialQueue::Mode::deferred);
    std::shared_ptr<sim::SimMonitor> monitor =
        std::make_shared<sim::SimMonitor>(std::map<std::uint8_t, sim::SimMonitor::Value>{{0x10, {40, 100}},
                                                                                         {0x62, {30, 100}}});
    std::shared_ptr<sim::SimDdcServices>& ddc = sim.ddcServices;
    std::shared_ptr<ExternalDisplays> externals;
};

} // namespace orvane::testing
