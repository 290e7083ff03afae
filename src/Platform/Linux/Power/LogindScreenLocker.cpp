#include "Platform/Linux/Power/LogindScreenLocker.hpp"

#include "Base/Support/Log.hpp"
#include "Platform/Linux/Power/SdBus.hpp"
#include "Platform/Linux/Power/SessionScreenSavers.hpp"

#include <cerrno>
#include <chrono>
#include <thread>

namespace orvane::linux_platform {
namespace {

// "auto" is the caller's own session, or the user's graphical session when the caller has none.
constexpr const char* kSession = "/org/freedesktop/login1/session/auto";

// How often to look whether a lock screen came up after logind passed the request on.
constexpr auto kLookEvery = std::chrono::milliseconds(100);

bool lockedHint(sd_bus* system, TimedScreenLocker::Deadline deadline) {
    const SdBusMessagePtr call = newMethodCall(system, "org.freedesktop.login1", kSession,
                                               "org.freedesktop.DBus.Properties", "Get");
    int locked = 0;
    sd_bus_message* reply = nullptr;
    if (call && sd_bus_message_append(call.get(), "ss", "org.freedesktop.login1.Session", "LockedHint") >= 0 &&
        callBy(system, call.get(), deadline, nullptr, &reply) >= 0 && sd_bus_message_read(reply, "v", "b", &locked) < 0) {
        locked = 0;
    }
    sd_bus_message_unref(reply);
    return locked != 0;
}

bool lockSession(const std::string& systemAddress, const std::string& sessionAddress,
                 TimedScreenLocker::Deadline deadline) {
    // Asked after the press's time is up, logind would lock after the user was told it could not.
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::string error;
    const SdBusPtr system = openBus(true, systemAddress, error);
    if (!system) {
        logLine("Orvane: couldn't reach the session manager: " + error);
        return false;
    }
    const SdBusMessagePtr call =
        newMethodCall(system.get(), "org.freedesktop.login1", kSession, "org.freedesktop.login1.Session", "Lock");
    sd_bus_error failure = SD_BUS_ERROR_NULL;
    const int result = call ? callBy(system.get(), call.get(), deadline, &failure, nullptr) : -ENOMEM;
    if (result < 0) logLine("Orvane: the session manager refused to lock: " + describeBusError(failure, result));
    sd_bus_error_free(&failure);
    if (result < 0) return false;

    // Without a session bus only the hint can tell.
    const SdBusPtr session = openBus(false, sessionAddress, error);
    const auto savers = session ? runningScreenSavers(session.get(), deadline) : std::vector<SessionScreenSaver>{};
    for (;;) {
        if (lockedHint(system.get(), deadline) || (session && screenSaverActive(session.get(), savers, deadline)))
            return true;
        if (std::chrono::steady_clock::now() + kLookEvery >= deadline) break;
        std::this_thread::sleep_for(kLookEvery);
    }
    logLine("Orvane: the session manager took the lock, but nothing on this session locked the screen");
    return false;
}

} // namespace

void LogindScreenLocker::lockBy(Deadline deadline, Answer answered) {
    calls_.ask([deadline](const Buses& buses) { return lockSession(buses.system, buses.session, deadline); },
               std::move(answered));
}

} // namespace orvane::linux_platform
