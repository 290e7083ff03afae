#pragma once

#include <atspi/atspi-constants.h>
#include <systemd/sd-bus.h>
#include <sys/types.h>

#include <chrono>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>

namespace orvane::testing {

// Whether a connection of process `pid` on the bus at `address` passes `test` (given the bus and the connection's
// unique name), as the bus itself tells who owns each.
inline bool anyConnectionOf(const std::string& address, pid_t pid,
                            const std::function<bool(sd_bus*, const char*)>& test) {
    sd_bus* bus = nullptr;
    bool found = false;
    if (sd_bus_new(&bus) >= 0 && sd_bus_set_address(bus, address.c_str()) >= 0 && sd_bus_set_bus_client(bus, 1) >= 0 &&
        sd_bus_start(bus) >= 0) {
        char** names = nullptr;
        if (sd_bus_list_names(bus, &names, nullptr) >= 0) {
            for (char** name = names; name && *name; ++name) {
                sd_bus_creds* creds = nullptr;
                pid_t owner = 0;
                if (!found && **name == ':' && sd_bus_get_name_creds(bus, *name, SD_BUS_CREDS_PID, &creds) >= 0 &&
                    sd_bus_creds_get_pid(creds, &owner) >= 0 && owner == pid) {
                    found = test(bus, *name);
                }
                sd_bus_creds_unref(creds);
                std::free(*name);
            }
            std::free(names);
        }
    }
    sd_bus_flush_close_unref(bus);
    return found;
}

// Whether a connection of process `pid` is on the bus at `address`.
inline bool isOnTheBus(const std::string& address, pid_t pid) {
    return anyConnectionOf(address, pid, [](sd_bus*, const char*) { return true; });
}

// The toolkits whose accessibility bridges in process `pid` are on the accessibility bus at `address`, each as its
// root names it ("Qt", "gtk"), a screen reader's way.
inline std::multiset<std::string> toolkitsOn(const std::string& address, pid_t pid) {
    std::multiset<std::string> toolkits;
    anyConnectionOf(address, pid, [&](sd_bus* bus, const char* name) {
        char* toolkit = nullptr;
        if (sd_bus_get_property_string(bus, name, "/org/a11y/atspi/accessible/root", "org.a11y.atspi.Application",
                                       "ToolkitName", nullptr, &toolkit) >= 0) {
            toolkits.insert(toolkit);
        }
        std::free(toolkit);
        return false;
    });
    return toolkits;
}

// Whether the connection `name` on `bus` shows itself as a screen reader first meets an app, within `within`: its
// accessible root answers that it is an application.
inline bool rootAnswers(sd_bus* bus, const char* name, std::chrono::microseconds within = std::chrono::seconds(25)) {
    sd_bus_message* call = nullptr;
    sd_bus_message* reply = nullptr;
    std::uint32_t role = 0;
    const bool answered = sd_bus_message_new_method_call(bus, &call, name, "/org/a11y/atspi/accessible/root",
                                                         "org.a11y.atspi.Accessible", "GetRole") >= 0 &&
                          sd_bus_call(bus, call, std::uint64_t(within.count()), nullptr, &reply) >= 0 &&
                          sd_bus_message_read(reply, "u", &role) >= 0;
    sd_bus_message_unref(call);
    sd_bus_message_unref(reply);
    return answered && role == ATSPI_ROLE_APPLICATION;
}

// Whether process `pid` shows itself on the accessibility bus at `address` as a screen reader first meets it, on a
// connection of its.
inline bool showsItsRootOn(const std::string& address, pid_t pid) {
    return anyConnectionOf(address, pid, [](sd_bus* bus, const char* name) { return rootAnswers(bus, name); });
}

// Whether the connection `name` on the accessibility bus at `address` shows itself so within `within`.
inline bool showsItsRootAt(const std::string& address, const std::string& name, std::chrono::microseconds within) {
    sd_bus* bus = nullptr;
    const bool shown = sd_bus_new(&bus) >= 0 && sd_bus_set_address(bus, address.c_str()) >= 0 &&
                       sd_bus_set_bus_client(bus, 1) >= 0 && sd_bus_start(bus) >= 0 &&
                       rootAnswers(bus, name.c_str(), within);
    sd_bus_flush_close_unref(bus);
    return shown;
}

} // namespace orvane::testing
