#pragma once

#include "Platform/Haptics.hpp"

namespace orvane::linux_platform {

// Linux offers no trackpad haptic actuator to applications: nothing to play, so the feel is sound only.
class LinuxHaptics final : public Haptics {
public:
    bool isAvailable() const override { return false; }
    void perform(HapticPattern) override {}
};

} // namespace orvane::linux_platform
