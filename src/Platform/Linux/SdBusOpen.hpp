#pragma once

#include <systemd/sd-bus.h>

#include <string>

namespace orvane::linux_platform {

// Connects to the system bus, or to the bus at `address` when one is given (a test's private bus). Returns a
// negative errno on failure, leaving `*bus` for the caller to release.
inline int openSystemBus(sd_bus** bus, const std::string& address) {
    if (address.empty()) return sd_bus_open_system(bus);
    int r = sd_bus_new(bus);
    if (r >= 0) r = sd_bus_set_address(*bus, address.c_str());
    if (r >= 0) r = sd_bus_set_bus_client(*bus, 1);
    if (r >= 0) r = sd_bus_start(*bus);
    return r;
}

} // namespace orvane::linux_platform
