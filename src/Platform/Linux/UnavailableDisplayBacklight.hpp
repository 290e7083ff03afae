#pragma once

#include "Platform/DisplayBacklight.hpp"

namespace orvane::linux_platform {

// Stands in without screens to match a backlight to: no display's brightness can be read or changed.
class UnavailableDisplayBacklight final : public DisplayBacklight {
public:
    bool canChangeBrightness(std::uint32_t) override { return false; }
    std::optional<double> brightness(std::uint32_t) override { return std::nullopt; }
    bool setBrightness(std::uint32_t, double) override { return false; }
};

} // namespace orvane::linux_platform
