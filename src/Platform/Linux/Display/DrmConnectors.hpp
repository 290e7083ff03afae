#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orvane::linux_platform {

// One display connector of a graphics card, as sysfs describes it under class/drm.
struct DrmConnector {
    // "HDMI-A-1", "eDP-1" (the sysfs name without its "card0-" prefix).
    std::string name;
    bool connected = false;
    std::vector<std::uint8_t> edid;
    // The I²C bus wired to the connector's display ("i2c-5"): its DDC link, else its DisplayPort AUX bus.
    std::optional<std::string> i2cBus;
    // The backlight device the connector links to ("intel_backlight").
    std::optional<std::string> backlight;
};

// Reads the connectors of every card under `sysfsRoot` ("/sys" on a real machine), in name order.
std::vector<DrmConnector> drmConnectors(const std::filesystem::path& sysfsRoot);

// The first line of a sysfs attribute file, empty when it cannot be read.
std::string sysfsLine(const std::filesystem::path& file);

// "i2c-" followed by decimal digits only, so a name from sysfs can never lead anywhere but to a bus device node.
bool isI2cBusName(const std::string& name);

} // namespace orvane::linux_platform
