#pragma once

#include "Platform/Linux/Power/SdBus.hpp"

#include <memory>
#include <string>

namespace orvane::linux_platform::mpris {

struct CloseWithoutFlush {
    void operator()(sd_bus* bus) const { sd_bus_close_unref(bus); }
};
// A connection that is let go without flushing what it still has to send: only the calls it waits for matter, and
// a flush waits, without a bound, for a bus that never finished greeting.
using BusConnection = std::unique_ptr<sd_bus, CloseWithoutFlush>;

// The session bus, or the bus at `address` when one is given; empty with `error` saying why when it can't be had.
inline BusConnection connect(const std::string& address, std::string& error) {
    return BusConnection(openBus(false, address, error).release());
}

} // namespace orvane::linux_platform::mpris
