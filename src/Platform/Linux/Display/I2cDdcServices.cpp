/*
 * Pairs each connected external connector that names an I²C bus with a channel on that bus's node
 * under the device root, and returns no ports without i2c-dev.
 */
#include "Platform/Linux/Display/I2cDdcServices.hpp"

#include "Platform/Edid.hpp"
#include "Platform/Linux/Display/DrmConnectors.hpp"
#include "Platform/Linux/Display/I2cDevChannel.hpp"

namespace orvane::linux_platform {

bool I2cDdcServices::available() const {
    std::error_code ec;
    return std::filesystem::is_directory(sysfsRoot_ / "class" / "i2c-dev", ec);
}

std::vector<DdcPort> I2cDdcServices::externalServices() {
    std::vector<DdcPort> ports;
    if (!available()) return ports;
    for (const auto& connector : drmConnectors(sysfsRoot_)) {
        if (!connector.connected || isBuiltInConnector(connector.name) || !connector.i2cBus) continue;
        DdcFramebuffer framebuffer;
        // A missing or damaged EDID leaves the identity at its defaults, but the display still
        // gets its port.
        if (const auto edid = Edid::parse(connector.edid)) {
            framebuffer = {edid->manufacturer, edid->product, edid->serial};
        }
        ports.push_back({framebuffer, std::make_shared<I2cDevChannel>(devRoot_ / *connector.i2cBus)});
    }
    return ports;
}

} // namespace orvane::linux_platform
