#pragma once

#include <systemd/sd-bus.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace orvane::linux_platform {

struct SdBusUnref {
    // Flushing first waits for the bus's greeting, as long as sd-bus lets it (a minute and a half): a connection
    // that never had one has nothing worth sending and is closed as it is.
    void operator()(sd_bus* bus) const {
        if (sd_bus_is_ready(bus) > 0) {
            sd_bus_flush_close_unref(bus);
        } else {
            sd_bus_close_unref(bus);
        }
    }
    void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
using SdBusPtr = std::unique_ptr<sd_bus, SdBusUnref>;
using SdBusMessagePtr = std::unique_ptr<sd_bus_message, SdBusUnref>;

// A connection to the system or the session bus, or to the bus at `address` when one is given. Method calls on
// it give up after two seconds, so a service that hangs cannot stall the main thread for long. A session bus whose
// socket another user listens on is not connected to. On failure the result is empty, `error` says why and
// `failure`, when given, is the errno of a connection that could not be made.
SdBusPtr openBus(bool system, const std::string& address, std::string& error, int* failure = nullptr);

// How long a fresh connection's bus has to greet it before it counts as not answering.
inline constexpr std::chrono::milliseconds kBusGreetingPatience{2000};

// "the system bus did not answer within 2 seconds", said of a bus that kept its greeting back.
std::string silentBus(bool system);

// As openBus, once the bus has greeted the connection within kBusGreetingPatience: a bus that accepts and never
// answers holds the caller no longer. When it did not answer, `error` says so and `silent` is set.
SdBusPtr openGreetedBus(bool system, const std::string& address, std::string& error, bool& silent);

// A system-bus connection (or one to the bus at `address`) opened when first needed, and again once it has closed,
// each time as openGreetedBus opens it. A machine without the service simply has none: nothing is logged. A bus that
// keeps its greeting back is logged once, as "Orvane: <unknown>: <why>", until it answers again. One thread only.
class GreetedBus {
public:
    // `unknown` says what is unknown while the bus does not answer ("mounted volumes unknown").
    GreetedBus(std::string address, std::string unknown)
        : address_(std::move(address)), unknown_(std::move(unknown)) {}

    sd_bus* get();

private:
    std::string address_;
    std::string unknown_;
    SdBusPtr bus_;
    bool toldSilent_ = false;
};

// Waits for a fresh connection's greeting until `deadline`, or until `stopFd` (when not -1) becomes readable.
// 1 once the connection is up, 0 when the time ran out or it was stopped first, else a negative errno.
int awaitGreeting(sd_bus* bus, std::chrono::steady_clock::time_point deadline, int stopFd = -1);

// A method call with no arguments yet; empty when it could not be made.
SdBusMessagePtr newMethodCall(sd_bus* bus, const char* destination, const char* path, const char* interface,
                              const char* member);

// Sends `call` and waits for its answer until `deadline` at most, counting the wait for a fresh connection to come
// up, so a bus or a service that stops answering holds the caller no longer than it has. As sd_bus_call; a time
// already up is -ETIMEDOUT, and nothing is sent.
int callBy(sd_bus* bus, sd_bus_message* call, std::chrono::steady_clock::time_point deadline, sd_bus_error* error,
           sd_bus_message** reply);

// Dispatches what arrives on the bus, on the calling thread, until `stopFd` becomes readable, or until `until` when
// given. Returns 0 then, or a negative errno when the bus fails.
int processUntilStopped(sd_bus* bus, int stopFd,
                        std::optional<std::chrono::steady_clock::time_point> until = std::nullopt);

// The text of a failed call: the bus error's message, else the errno's description.
std::string describeBusError(const sd_bus_error& error, int result);

} // namespace orvane::linux_platform
