/*
 * Asks the session's running screen savers to lock, in the order runningScreenSavers returns them,
 * over a connection opened for the one request. lockBy puts lockScreen on the queue of calls_,
 * where it may block without holding up the main thread. The first success ends the walk, and so
 * does a timeout, since the savers share one deadline.
 */
#include "Platform/Linux/Power/ScreenSaverLocker.hpp"

#include "Base/Support/Log.hpp"
#include "Platform/Linux/Power/SdBus.hpp"
#include "Platform/Linux/Power/SessionScreenSavers.hpp"

#include <cerrno>
#include <string>

namespace orvane::linux_platform {
namespace {

bool lockScreen(const std::string& address, TimedScreenLocker::Deadline deadline) {
    std::string error;
    const SdBusPtr bus = openBus(false, address, error);
    if (!bus) {
        logLine("Orvane: couldn't reach the screen saver: " + error);
        return false;
    }
    for (const SessionScreenSaver& saver : runningScreenSavers(bus.get(), deadline)) {
        const SdBusMessagePtr call = newMethodCall(bus.get(), saver.name, saver.path, saver.name, "Lock");
        // A call that can't be built counts as this saver's failure, and the next one is tried.
        const int result = call ? callBy(bus.get(), call.get(), deadline, nullptr, nullptr) : -ENOMEM;
        if (result >= 0) return true;
        // Its time is used up: the ways after this one have theirs.
        if (result == -ETIMEDOUT) {
            logLine(std::string("Orvane: the screen saver ") + saver.name + " did not answer in time");
            return false;
        }
    }
    logLine("Orvane: no screen saver on the session bus locks the screen");
    return false;
}

} // namespace

void ScreenSaverLocker::lockBy(Deadline deadline, Answer answered) {
    calls_.ask([deadline](const std::string& address) { return lockScreen(address, deadline); }, std::move(answered));
}

} // namespace orvane::linux_platform
