#pragma once

#include "Core/Support/Signal.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace orvane {

// One display the desktop shows a picture on.
struct OnlineDisplay {
    // The display identifier screens carry, so a display's controls and its screen meet.
    std::uint32_t display = 0;
    // A panel built into the computer (a laptop screen).
    bool builtIn = false;
    // Shows the same picture as another display listed before it.
    bool mirrors = false;
    // From the display's EDID: the packed manufacturer code, the product code and the serial number; 0 when unknown.
    std::uint32_t vendor = 0;
    std::uint32_t model = 0;
    std::uint32_t serial = 0;
    // The desktop's name of its connector ("HDMI-1", "eDP-1").
    std::string connector;

    bool operator==(const OnlineDisplay&) const = default;
};

// The displays the desktop uses now.
class OnlineDisplays {
public:
    virtual ~OnlineDisplays() = default;
    // In the desktop's order; empty when they cannot be listed.
    virtual std::vector<OnlineDisplay> list() = 0;
    // Runs `handler` on the main thread after displays are connected, removed or rearranged.
    [[nodiscard]] virtual Connection observeChanges(std::function<void()> handler) = 0;
};

} // namespace orvane
