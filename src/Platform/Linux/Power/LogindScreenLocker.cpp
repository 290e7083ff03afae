#include "Platform/Linux/Power/LogindScreenLocker.hpp"

#include "Base/Support/Log.hpp"
#include "Platform/Linux/Power/SdBus.hpp"

namespace orvane::linux_platform {
namespace {

bool lockSession(const std::string& address) {
    std::string error;
    const SdBusPtr bus = openBus(true, address, error);
    if (!bus) {
        logLine("Orvane: couldn't reach the session manager: " + error);
        return false;
    }
    // "auto" is the caller's own session, or the user's graphical session when the caller has none.
    sd_bus_error failure = SD_BUS_ERROR_NULL;
    const int result = sd_bus_call_method(bus.get(), "org.freedesktop.login1", "/org/freedesktop/login1/session/auto",
                                          "org.freedesktop.login1.Session", "Lock", &failure, nullptr, "");
    if (result < 0) logLine("Orvane: the session manager refused to lock: " + describeBusError(failure, result));
    sd_bus_error_free(&failure);
    return result >= 0;
}

} // namespace

void LogindScreenLocker::lock(Answer answered) { calls_.ask(lockSession, std::move(answered)); }

} // namespace orvane::linux_platform
