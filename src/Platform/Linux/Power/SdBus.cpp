#include "Platform/Linux/Power/SdBus.hpp"

#include <cstring>

namespace orvane::linux_platform {

SdBusPtr openBus(bool system, const std::string& address, std::string& error) {
    sd_bus* raw = nullptr;
    int r = 0;
    if (address.empty()) {
        r = system ? sd_bus_open_system(&raw) : sd_bus_open_user(&raw);
    } else if ((r = sd_bus_new(&raw)) >= 0 && (r = sd_bus_set_address(raw, address.c_str())) >= 0 &&
               (r = sd_bus_set_bus_client(raw, 1)) >= 0) {
        r = sd_bus_start(raw);
    }
    SdBusPtr bus(raw);
    if (r >= 0) r = sd_bus_set_method_call_timeout(bus.get(), 2'000'000);
    if (r < 0) {
        error = std::string("cannot connect to the ") + (system ? "system" : "session") + " bus: " + std::strerror(-r);
        return nullptr;
    }
    return bus;
}

std::string describeBusError(const sd_bus_error& error, int result) {
    if (error.message) return error.message;
    return std::strerror(-result);
}

} // namespace orvane::linux_platform
