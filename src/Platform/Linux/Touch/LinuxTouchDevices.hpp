#pragma once

#include "Platform/TouchDevices.hpp"

#include <filesystem>

namespace orvane::linux_platform {

// The machine's touchpads: evdev nodes that report multitouch protocol B contacts for a pointer (not a touch
// screen or a tablet).
class LinuxTouchDevices final : public TouchDevices {
public:
    explicit LinuxTouchDevices(std::filesystem::path folder = "/dev/input") : folder_(std::move(folder)) {}

    bool isAvailable() const override { return true; }
    List createList() override;

private:
    std::filesystem::path folder_;
};

} // namespace orvane::linux_platform
