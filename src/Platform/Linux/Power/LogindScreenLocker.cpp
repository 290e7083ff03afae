#include "Platform/Linux/Power/LogindScreenLocker.hpp"

#include "Base/Support/Log.hpp"
#include "Platform/Linux/Power/SdBus.hpp"
#include "Platform/Linux/Power/SessionScreenSavers.hpp"

#include <chrono>
#include <thread>

namespace orvane::linux_platform {
namespace {

// "auto" is the caller's own session, or the user's graphical session when the caller has none.
constexpr const char* kSession = "/org/freedesktop/login1/session/auto";

// How long a lock screen may take to come up after logind passed the request on, and how often to look.
constexpr auto kConfirmWithin = std::chrono::seconds(3);
constexpr auto kLookEvery = std::chrono::milliseconds(100);

bool lockedHint(sd_bus* system) {
    int locked = 0;
    sd_bus_error failure = SD_BUS_ERROR_NULL;
    if (sd_bus_get_property_trivial(system, "org.freedesktop.login1", kSession, "org.freedesktop.login1.Session",
                                    "LockedHint", &failure, 'b', &locked) < 0)
        locked = 0;
    sd_bus_error_free(&failure);
    return locked != 0;
}

bool lockSession(const std::string& systemAddress, const std::string& sessionAddress) {
    std::string error;
    const SdBusPtr system = openBus(true, systemAddress, error);
    if (!system) {
        logLine("Orvane: couldn't reach the session manager: " + error);
        return false;
    }
    sd_bus_error failure = SD_BUS_ERROR_NULL;
    const int result = sd_bus_call_method(system.get(), "org.freedesktop.login1", kSession,
                                          "org.freedesktop.login1.Session", "Lock", &failure, nullptr, "");
    if (result < 0) logLine("Orvane: the session manager refused to lock: " + describeBusError(failure, result));
    sd_bus_error_free(&failure);
    if (result < 0) return false;

    // Without a session bus only the hint can tell.
    const SdBusPtr session = openBus(false, sessionAddress, error);
    const auto deadline = std::chrono::steady_clock::now() + kConfirmWithin;
    for (;;) {
        if (lockedHint(system.get()) || (session && screenSaverActive(session.get()))) return true;
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(kLookEvery);
    }
    logLine("Orvane: the session manager took the lock, but nothing on this session locked the screen");
    return false;
}

} // namespace

void LogindScreenLocker::lock(Answer answered) {
    calls_.ask([](const Buses& buses) { return lockSession(buses.system, buses.session); }, std::move(answered));
}

} // namespace orvane::linux_platform
