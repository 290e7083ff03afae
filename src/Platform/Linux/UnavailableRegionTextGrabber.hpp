#pragma once

#include "Platform/RegionTextGrabber.hpp"

namespace orvane::linux_platform {

// Stands in without a display: no region can be selected.
class UnavailableRegionTextGrabber final : public RegionTextGrabber {
public:
    Start start(Done) override { return Start::couldNotStart; }
    bool isRunning() const override { return false; }
    void cancel() override {}
};

} // namespace orvane::linux_platform
