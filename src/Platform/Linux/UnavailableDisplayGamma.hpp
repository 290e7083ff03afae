#pragma once

#include "Platform/DisplayGamma.hpp"

namespace orvane::linux_platform {

// Without a display there are no colour ramps.
class UnavailableDisplayGamma final : public DisplayGamma {
public:
    std::string unavailableReason() const override { return "No display"; }
    bool setLevel(std::uint32_t, double) override { return false; }
    void restore() override {}
};

} // namespace orvane::linux_platform
