#pragma once

#include <systemd/sd-bus.h>

#include <chrono>
#include <memory>
#include <string>

namespace orvane::linux_platform {

struct SdBusUnref {
    void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
    void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
using SdBusPtr = std::unique_ptr<sd_bus, SdBusUnref>;
using SdBusMessagePtr = std::unique_ptr<sd_bus_message, SdBusUnref>;

// A connection to the system or the session bus, or to the bus at `address` when one is given. Method calls on
// it give up after two seconds, so a service that hangs cannot stall the main thread for long. On failure the
// result is empty and `error` says why.
SdBusPtr openBus(bool system, const std::string& address, std::string& error);

// A method call with no arguments yet; empty when it could not be made.
SdBusMessagePtr newMethodCall(sd_bus* bus, const char* destination, const char* path, const char* interface,
                              const char* member);

// Sends `call` and waits for its answer until `deadline` at most, counting the wait for a fresh connection to come
// up, so a bus or a service that stops answering holds the caller no longer than it has. As sd_bus_call; a time
// already up is -ETIMEDOUT, and nothing is sent.
int callBy(sd_bus* bus, sd_bus_message* call, std::chrono::steady_clock::time_point deadline, sd_bus_error* error,
           sd_bus_message** reply);

// Dispatches what arrives on the bus, on the calling thread, until `stopFd` becomes readable. Returns 0 then, or a
// negative errno when the bus fails.
int processUntilStopped(sd_bus* bus, int stopFd);

// The text of a failed call: the bus error's message, else the errno's description.
std::string describeBusError(const sd_bus_error& error, int result);

} // namespace orvane::linux_platform
