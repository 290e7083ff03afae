#pragma once

#include "Support/PrivateBus.hpp"
#include "Support/ServedBusConnection.hpp"

#include <sys/types.h>

#include <cstddef>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace orvane::testing {

// A service on a bus of its own (a private dbus-daemon), played by a thread of the test: it owns `name` and keeps
// which processes called `method` of `interface`, answering them with an error (that the call came is what counts).
// A silent one takes every call to it and answers none, as a hung service does; one that holds `method` answers every
// other call (a ping among them) and never that one, as a service whose main loop hangs. Given `on`, it joins that bus
// instead.
class StandInService {
public:
    enum class Answers { all, none, allButTheMethod };

    StandInService(const char* name, const char* interface, const char* method, bool answers = true,
                   const std::string& on = {})
        : StandInService(name, interface, method, answers ? Answers::all : Answers::none, on) {}
    StandInService(const char* name, const char* interface, const char* method, Answers answers,
                   const std::string& on = {})
        : name_(name), interface_(interface), method_(method), answers_(answers),
          bus_(on.empty() ? std::make_optional<PrivateBus>() : std::nullopt),
          address_(bus_ ? bus_->address() : on), service_(address_) {
        if (service_.bus() && sd_bus_add_filter(service_.bus(), nullptr, &StandInService::filter, this) >= 0 &&
            sd_bus_request_name(service_.bus(), name, 0) >= 0) {
            service_.serve();
        }
    }
    bool started() const { return service_.serving(); }
    // Empty when dbus-daemon could not be started.
    const std::string& address() const { return address_; }
    bool wasCalledBy(pid_t pid) const {
        const std::lock_guard lock(mutex_);
        return callers_.count(pid) != 0;
    }
    // The connections of the process `pid` that called, by their names on the bus.
    std::set<std::string> callersOf(pid_t pid) const {
        const std::lock_guard lock(mutex_);
        const auto found = callers_.find(pid);
        return found == callers_.end() ? std::set<std::string>() : found->second;
    }
    // How many connections of the process `pid` called.
    std::size_t connectionsOf(pid_t pid) const {
        const std::lock_guard lock(mutex_);
        const auto found = callers_.find(pid);
        return found == callers_.end() ? 0 : found->second.size();
    }

private:
    static int filter(sd_bus_message* call, void* data, sd_bus_error*) {
        auto* self = static_cast<StandInService*>(data);
        const char* destination = sd_bus_message_get_destination(call);
        if (!sd_bus_message_is_method_call(call, nullptr, nullptr) || !destination ||
            std::strcmp(destination, self->name_) != 0) {
            return 0;
        }
        if (self->answers_ == Answers::none) return 1;
        if (!sd_bus_message_is_method_call(call, self->interface_, self->method_)) return 0;
        if (const auto pid = callerOf(call)) {
            const std::lock_guard lock(self->mutex_);
            const char* sender = sd_bus_message_get_sender(call);
            self->callers_[*pid].insert(sender ? sender : "");
        }
        if (self->answers_ == Answers::allButTheMethod) return 1;
        return sd_bus_reply_method_errorf(call, SD_BUS_ERROR_NOT_SUPPORTED, "a stand-in service");
    }

    const char* name_;
    const char* interface_;
    const char* method_;
    const Answers answers_;
    std::optional<PrivateBus> bus_;
    std::string address_;
    mutable std::mutex mutex_;
    // Each calling process's connections, by their names on the bus.
    std::map<pid_t, std::set<std::string>> callers_;
    // Last: its thread stops before what it fills goes.
    ServedBusConnection service_;
};

} // namespace orvane::testing
