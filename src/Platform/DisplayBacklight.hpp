#pragma once

#include <cstdint>
#include <optional>

namespace orvane {

// The backlight of a display built into the computer, as a level 0…1. Main thread only.
class DisplayBacklight {
public:
    virtual ~DisplayBacklight() = default;
    // Whether this display's brightness is a backlight this program may set.
    virtual bool canChangeBrightness(std::uint32_t display) = 0;
    // The current level; nothing when it cannot be read.
    virtual std::optional<double> brightness(std::uint32_t display) = 0;
    // False when the level could not be set.
    virtual bool setBrightness(std::uint32_t display, double level) = 0;
};

} // namespace orvane
