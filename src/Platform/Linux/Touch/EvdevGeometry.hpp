#pragma once

#include <optional>

namespace orvane::linux_platform {

// The range of one evdev axis, as the device's absinfo reports it.
struct EvdevAxis {
    int minimum = 0;
    int maximum = 0;
    int resolution = 0; // units per millimetre; 0 when the device does not say

    // 0…1 across the range; NaN for a degenerate range, which the bridge turns into 0.
    double normalized(int value) const;
};

// What a touchpad's contact values mean.
struct EvdevGeometry {
    EvdevAxis x;
    EvdevAxis y;
    std::optional<EvdevAxis> touchMajor;
    std::optional<EvdevAxis> pressure;
    int slotCount = 0;

    // Surface units per millimetre along x, estimated from a typical 100 mm pad when the device does not say.
    double unitsPerMillimetre() const;
};

} // namespace orvane::linux_platform
