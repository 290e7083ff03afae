#pragma once

#include "Support/ServedBusConnection.hpp"

#include <sys/types.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

namespace orvane::testing {

// The desktop's tray host (org.kde.StatusNotifierWatcher), played by a thread of the test. A silent one takes every
// call and answers none, as a hung host does, until it is told to answer; then it answers as a tray host does and
// keeps which processes registered an item with it.
class StandInTrayHost {
public:
    StandInTrayHost(const std::string& sessionAddress, bool answers) : answers_(answers), connection_(sessionAddress) {
        sd_bus* bus = connection_.bus();
        if (bus && sd_bus_add_filter(bus, nullptr, &StandInTrayHost::filter, this) >= 0 &&
            sd_bus_request_name(bus, "org.kde.StatusNotifierWatcher", 0) >= 0) {
            connection_.serve();
        }
    }

    bool started() const { return connection_.serving(); }
    void answer() { answers_ = true; }
    // Whether process `pid` registered an item.
    bool hasItemOf(pid_t pid) const {
        const std::lock_guard lock(mutex_);
        return registered_.count(pid) != 0;
    }

private:
    static int filter(sd_bus_message* call, void* data, sd_bus_error*) {
        auto* self = static_cast<StandInTrayHost*>(data);
        if (!sd_bus_message_is_method_call(call, nullptr, nullptr) ||
            std::strcmp(sd_bus_message_get_destination(call) ? sd_bus_message_get_destination(call) : "",
                        "org.kde.StatusNotifierWatcher") != 0) {
            return 0;
        }
        if (!self->answers_) return 1;
        if (sd_bus_message_is_method_call(call, "org.freedesktop.DBus.Introspectable", "Introspect"))
            return sd_bus_reply_method_return(call, "s", kDescription);
        if (sd_bus_message_is_method_call(call, "org.freedesktop.DBus.Properties", "Get"))
            return sd_bus_reply_method_return(call, "v", "b", 1); // IsStatusNotifierHostRegistered
        if (sd_bus_message_is_method_call(call, "org.kde.StatusNotifierWatcher", "RegisterStatusNotifierItem")) {
            if (const auto pid = callerOf(call)) {
                const std::lock_guard lock(self->mutex_);
                self->registered_.insert(*pid);
            }
            return sd_bus_reply_method_return(call, "");
        }
        return 0;
    }

    static constexpr const char* kDescription =
        "<node><interface name=\"org.kde.StatusNotifierWatcher\">"
        "<method name=\"RegisterStatusNotifierItem\"><arg name=\"service\" type=\"s\" direction=\"in\"/></method>"
        "<property name=\"IsStatusNotifierHostRegistered\" type=\"b\" access=\"read\"/>"
        "</interface></node>";

    std::atomic<bool> answers_;
    mutable std::mutex mutex_;
    std::set<pid_t> registered_;
    ServedBusConnection connection_;
};

} // namespace orvane::testing
