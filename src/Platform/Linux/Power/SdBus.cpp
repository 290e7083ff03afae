/*
 * Opens sd-bus connections, makes calls on them with a deadline and runs their event loop. openBus
 * connects and, for a session bus, checks who listens; openGreetedBus adds a wait for the bus's
 * greeting, and GreetedBus keeps such a connection and reopens it once closed. callBy runs that
 * same wait before its call, so it also works on a connection fresh from openBus. Failures travel
 * as negative errno values, which describeBusError and unreachable put into words.
 */
#include "Platform/Linux/Power/SdBus.hpp"

#include "Base/Support/Log.hpp"
#include "Platform/Linux/Bus/BusAddress.hpp"
#include "Platform/Linux/Bus/LibrarySessionBus.hpp"
#include "Platform/Linux/Ownership/SocketPeer.hpp"

#include <poll.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace orvane::linux_platform {
namespace {

std::string unreachable(bool system, int negativeErrno) {
    return std::string("cannot connect to the ") + (system ? "system" : "session") + " bus: " +
           std::strerror(-negativeErrno);
}

} // namespace

// `failure` gets the positive errno of a failed connection; success and a refused peer leave it as
// it was, so a caller tells them apart by a value set beforehand.
SdBusPtr openBus(bool system, const std::string& address, std::string& error, int* failure) {
    sd_bus* raw = nullptr;
    int r = 0;
    // The session bus as the desktop named it: the environment may name none to the libraries (LibrarySessionBus).
    const std::string session = system ? std::string() : sessionBusAddress();
    const std::string at = system || !address.empty() ? address : session;
    if (at.empty()) {
        // With no address the system bus is left to sd-bus to find, while a session bus that
        // nothing named fails as ENOENT.
        r = system ? sd_bus_open_system(&raw) : -ENOENT;
    } else if ((r = sd_bus_new(&raw)) >= 0 && (r = sd_bus_set_address(raw, at.c_str())) >= 0 &&
               (r = sd_bus_set_bus_client(raw, 1)) >= 0) {
        r = sd_bus_start(raw);
    }
    SdBusPtr bus(raw);
    if (r >= 0) r = sd_bus_set_method_call_timeout(bus.get(), 2'000'000);
    if (r < 0) {
        error = unreachable(system, r);
        if (failure) *failure = -r;
        return nullptr;
    }
    // Another user's program may listen where the user's session bus did (an abstract socket's name is anyone's once
    // the bus let go of it): nothing of the program's goes there. The system bus is where only root can listen.
    if (!system) {
        auto why = whyPeerIsNotTheUsers(sd_bus_get_fd(bus.get()));
        if (at == session) LibrarySessionBus::checked(why.empty());
        if (!why.empty()) {
            error = "the session bus found is not used: " + why;
            return nullptr;
        }
    }
    return bus;
}

SdBusMessagePtr newMethodCall(sd_bus* bus, const char* destination, const char* path, const char* interface,
                              const char* member) {
    sd_bus_message* call = nullptr;
    if (sd_bus_message_new_method_call(bus, &call, destination, path, interface, member) < 0) return nullptr;
    return SdBusMessagePtr(call);
}

namespace {

// The microseconds left until `deadline`; 0 once it has come.
std::uint64_t microsecondsUntil(std::chrono::steady_clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::microseconds>(deadline - std::chrono::steady_clock::now()).count();
    return left > 0 ? std::uint64_t(left) : 0;
}

} // namespace

std::string silentBus(bool system) {
    return std::string("the ") + (system ? "system" : "session") + " bus did not answer within " +
           std::to_string(std::chrono::duration_cast<std::chrono::seconds>(kBusGreetingPatience).count()) + " seconds";
}

SdBusPtr openGreetedBus(bool system, const std::string& address, std::string& error, bool& silent) {
    silent = false;
    SdBusPtr bus = openBus(system, address, error);
    if (!bus) return nullptr;
    const int greeted = awaitGreeting(bus.get(), std::chrono::steady_clock::now() + kBusGreetingPatience);
    if (greeted > 0) return bus;
    silent = greeted == 0;
    error = silent ? silentBus(system) : unreachable(system, greeted);
    return nullptr;
}

// Null when the bus can't be had; the next call tries again. The pointer stays owned here and may
// be replaced by a later get. Silence is logged once for a run of silent tries, as any other
// outcome of an opening clears toldSilent_.
sd_bus* GreetedBus::get() {
    if (bus_ && sd_bus_is_open(bus_.get()) <= 0) bus_.reset();
    if (!bus_) {
        std::string error;
        bool silent = false;
        bus_ = openGreetedBus(true, address_, error, silent);
        if (silent && !toldSilent_) logLine("Orvane: " + unknown_ + ": " + error);
        toldSilent_ = silent;
    }
    return bus_.get();
}

// Gives 1 once the connection is ready, 0 when the deadline comes or stopFd has an event, and a
// negative errno on failure.
int awaitGreeting(sd_bus* bus, std::chrono::steady_clock::time_point deadline, int stopFd) {
    // sd-bus itself waits for the greeting without a bound of ours (its own is a minute and a half).
    for (;;) {
        const int ready = sd_bus_is_ready(bus);
        if (ready < 0) return ready;
        if (ready > 0) return 1;
        const int processed = sd_bus_process(bus, nullptr);
        if (processed < 0) return processed;
        if (processed > 0) continue;
        const std::uint64_t left = microsecondsUntil(deadline);
        if (left == 0) return 0;
        pollfd fds[2] = {{sd_bus_get_fd(bus), static_cast<short>(sd_bus_get_events(bus)), 0}, {stopFd, POLLIN, 0}};
        // Rounded up to whole milliseconds: 1 microsecond left would otherwise become a wait of 0,
        // and the loop would spin until the deadline.
        const int waited = ::poll(fds, stopFd >= 0 ? 2 : 1, static_cast<int>((left + 999) / 1000));
        if (waited < 0 && errno != EINTR) return -errno;
        if (stopFd >= 0 && fds[1].revents != 0) return 0;
    }
}

// The greeting and the call share the deadline: of 300 ms, a greeting that takes 100 leaves the
// call 200. Running out before the call is sent leaves `error` unfilled, so describeBusError then
// words the result code.
int callBy(sd_bus* bus, sd_bus_message* call, std::chrono::steady_clock::time_point deadline, sd_bus_error* error,
           sd_bus_message** reply) {
    // sd_bus_call waits for the connection's greeting without a bound of its own.
    if (const int greeted = awaitGreeting(bus, deadline); greeted <= 0) return greeted == 0 ? -ETIMEDOUT : greeted;
    // Zero would be the connection's own timeout.
    const std::uint64_t left = microsecondsUntil(deadline);
    if (left == 0) return -ETIMEDOUT;
    return sd_bus_call(bus, call, left, error, reply);
}

int processUntilStopped(sd_bus* bus, int stopFd, std::optional<std::chrono::steady_clock::time_point> until) {
    for (;;) {
        int r = 0;
        // Messages already read into sd-bus's queue don't wake poll, so they are handled before it
        // waits.
        while ((r = sd_bus_process(bus, nullptr)) > 0) {
        }
        if (r < 0) return r;
        std::uint64_t timeoutUsec = UINT64_MAX;
        sd_bus_get_timeout(bus, &timeoutUsec);
        int timeoutMs = -1;
        if (timeoutUsec != UINT64_MAX) {
            // sd-bus answers an absolute CLOCK_MONOTONIC time.
            timespec now{};
            ::clock_gettime(CLOCK_MONOTONIC, &now);
            const std::uint64_t nowUsec = static_cast<std::uint64_t>(now.tv_sec) * 1000000u + now.tv_nsec / 1000;
            // Due in 1200 microseconds gives 2 ms; overdue gives 0, so poll returns at once and
            // the next round handles it.
            timeoutMs = timeoutUsec > nowUsec ? static_cast<int>((timeoutUsec - nowUsec + 999) / 1000) : 0;
        }
        if (until) {
            const std::uint64_t left = microsecondsUntil(*until);
            if (left == 0) return 0;
            const int leftMs = static_cast<int>((left + 999) / 1000);
            // To poll -1 means no limit, and it would win std::min, so it is replaced by the time
            // left; 40 ms against 25 gives 25.
            timeoutMs = timeoutMs < 0 ? leftMs : std::min(timeoutMs, leftMs);
        }
        pollfd fds[2] = {{sd_bus_get_fd(bus), static_cast<short>(sd_bus_get_events(bus)), 0}, {stopFd, POLLIN, 0}};
        if (::poll(fds, 2, timeoutMs) < 0 && errno != EINTR) return -errno;
        if (fds[1].revents != 0) return 0;
    }
}

// `result` must be a negative errno; it is used when the failure left no message.
std::string describeBusError(const sd_bus_error& error, int result) {
    if (error.message) return error.message;
    return std::strerror(-result);
}

} // namespace orvane::linux_platform
