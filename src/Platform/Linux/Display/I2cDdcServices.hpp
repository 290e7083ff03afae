#pragma once

#include "Platform/DdcServices.hpp"

#include <filesystem>

namespace orvane::linux_platform {

// The DDC/CI channels of the connected external displays: each display's own I²C bus as its DRM connector names
// it, identified by the connector's EDID. No other bus is ever opened, and none is probed.
class I2cDdcServices final : public DdcServices {
public:
    explicit I2cDdcServices(std::filesystem::path sysfsRoot = "/sys", std::filesystem::path devRoot = "/dev")
        : sysfsRoot_(std::move(sysfsRoot)), devRoot_(std::move(devRoot)) {}

    // The kernel's i2c-dev interface is there (its module is loaded).
    bool available() const override;
    std::vector<DdcPort> externalServices() override;

private:
    std::filesystem::path sysfsRoot_;
    std::filesystem::path devRoot_;
};

} // namespace orvane::linux_platform
