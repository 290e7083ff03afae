#pragma once

#include "Platform/Linux/Power/SdBus.hpp"
#include "Platform/MountedVolumes.hpp"

#include <string>

namespace orvane::linux_platform {

// The filesystems UDisks2 has mounted. A filesystem counts as internal when UDisks2 calls its device a system
// device, as hidden when it asks desktops to ignore it, and as ejectable when its drive can be ejected or powered
// off. Every volume UDisks2 knows is local: network shares are not its business. Main thread only.
class UDisksMountedVolumes final : public MountedVolumes {
public:
    // `busAddress` names the bus to use in place of the system bus (tests).
    explicit UDisksMountedVolumes(std::string busAddress = {}) : busAddress_(std::move(busAddress)) {}

    std::vector<MountedVolume> volumes() const override;
    bool eject(const std::string& path) override;

private:
    struct Found {
        MountedVolume volume;
        std::string block;
        std::string drive;
    };
    std::vector<Found> find() const;
    sd_bus* bus() const;

    std::string busAddress_;
    mutable SdBusPtr bus_;
};

} // namespace orvane::linux_platform
