/*
 * Narrows the known desktop screen savers to those whose names are owned on the bus, then asks
 * such a list, one by one, whether any is active. Both steps are bounded by the caller's deadline,
 * and a call that fails counts as not running or not active.
 */
#include "Platform/Linux/Power/SessionScreenSavers.hpp"

#include "Platform/Linux/Power/SdBus.hpp"

#include <set>
#include <string>

namespace orvane::linux_platform {

std::vector<SessionScreenSaver> runningScreenSavers(sd_bus* session, std::chrono::steady_clock::time_point deadline) {
    const SdBusMessagePtr call =
        newMethodCall(session, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ListNames");
    sd_bus_message* answer = nullptr;
    std::set<std::string> owned;
    if (call && callBy(session, call.get(), deadline, nullptr, &answer) >= 0 &&
        sd_bus_message_enter_container(answer, 'a', "s") > 0) {
        // The name read points into the answer, so it is copied into the set before the message is
        // released.
        const char* name = nullptr;
        while (sd_bus_message_read(answer, "s", &name) > 0) owned.insert(name);
    }
    sd_bus_message_unref(answer);
    std::vector<SessionScreenSaver> running;
    for (const SessionScreenSaver& saver : kSessionScreenSavers)
        if (owned.count(saver.name)) running.push_back(saver);
    return running;
}

bool screenSaverActive(sd_bus* session, const std::vector<SessionScreenSaver>& savers,
                       std::chrono::steady_clock::time_point deadline) {
    // The savers share one deadline: one that uses it up leaves the later ones unasked, and the
    // result is false.
    for (const SessionScreenSaver& saver : savers) {
        const SdBusMessagePtr call = newMethodCall(session, saver.name, saver.path, saver.name, "GetActive");
        int active = 0;
        sd_bus_message* reply = nullptr;
        if (call && callBy(session, call.get(), deadline, nullptr, &reply) >= 0 &&
            sd_bus_message_read(reply, "b", &active) < 0) {
            active = 0;
        }
        sd_bus_message_unref(reply);
        if (active) return true;
    }
    return false;
}

} // namespace orvane::linux_platform
