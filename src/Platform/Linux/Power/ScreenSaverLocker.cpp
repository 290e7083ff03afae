#include "Platform/Linux/Power/ScreenSaverLocker.hpp"

#include "Base/Support/Log.hpp"
#include "Platform/Linux/Power/SdBus.hpp"
#include "Platform/Linux/Power/SessionScreenSavers.hpp"

namespace orvane::linux_platform {
namespace {

bool lockScreen(const std::string& address) {
    std::string error;
    const SdBusPtr bus = openBus(false, address, error);
    if (!bus) {
        logLine("Orvane: couldn't reach the screen saver: " + error);
        return false;
    }
    for (const SessionScreenSaver& saver : kSessionScreenSavers) {
        // A desktop without this screen saver answers at once that nobody owns the name.
        sd_bus_error failure = SD_BUS_ERROR_NULL;
        const int result =
            sd_bus_call_method(bus.get(), saver.name, saver.path, saver.name, "Lock", &failure, nullptr, "");
        sd_bus_error_free(&failure);
        if (result >= 0) return true;
    }
    logLine("Orvane: no screen saver on the session bus locks the screen");
    return false;
}

} // namespace

void ScreenSaverLocker::lock(Answer answered) { calls_.ask(lockScreen, std::move(answered)); }

} // namespace orvane::linux_platform
