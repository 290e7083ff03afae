#pragma once

#include "Support/ServedBusConnection.hpp"

#include <sys/types.h>

#include <atomic>
#include <mutex>
#include <utility>
#include <string>
#include <vector>

namespace orvane::testing {

// The session's pointer to the accessibility bus (org.a11y.Bus), played by a thread of the test: it says that
// accessibility is on and where the bus is, which is how toolkits find it on a desktop. Given `laterAddress`, it
// names that bus to every asker after the first.
class StandInAccessibilityBus {
public:
    StandInAccessibilityBus(const std::string& sessionAddress, std::string accessibilityAddress,
                            std::string laterAddress = {})
        : address_(std::move(accessibilityAddress)), later_(std::move(laterAddress)), connection_(sessionAddress) {
        sd_bus* bus = connection_.bus();
        if (bus && sd_bus_request_name(bus, "org.a11y.Bus", 0) >= 0 &&
            sd_bus_add_object(bus, nullptr, "/org/a11y/bus", &StandInAccessibilityBus::dispatch, this) >= 0) {
            connection_.serve();
        }
    }

    bool started() const { return connection_.serving(); }
    // How many times it was asked where the bus is.
    int asked() const { return asked_; }

private:
    static int dispatch(sd_bus_message* call, void* data, sd_bus_error*) {
        auto* self = static_cast<StandInAccessibilityBus*>(data);
        const std::string member = sd_bus_message_get_member(call) ? sd_bus_message_get_member(call) : "";
        if (member == "GetAddress") {
            const std::string& address = self->asked_++ > 0 && !self->later_.empty() ? self->later_ : self->address_;
            return sd_bus_reply_method_return(call, "s", address.c_str());
        }
        if (member == "Get") return sd_bus_reply_method_return(call, "v", "b", 1); // IsEnabled, ScreenReaderEnabled
        return 0;
    }

    std::string address_;
    std::string later_;
    std::atomic<int> asked_{0};
    ServedBusConnection connection_;
};

// A launcher that takes every question and answers none, as one that hangs; it keeps who asked, by the connection's
// name on the session bus. Told an address, it names that bus at once to every question after.
class SilentAccessibilityBusLauncher {
public:
    explicit SilentAccessibilityBusLauncher(const std::string& sessionAddress) : connection_(sessionAddress) {
        sd_bus* bus = connection_.bus();
        if (bus && sd_bus_request_name(bus, "org.a11y.Bus", 0) >= 0 &&
            sd_bus_add_object(bus, nullptr, "/org/a11y/bus", &SilentAccessibilityBusLauncher::dispatch, this) >= 0) {
            connection_.serve();
        }
    }
    ~SilentAccessibilityBusLauncher() {
        connection_.stop();
        for (sd_bus_message* call : held_) sd_bus_message_unref(call);
    }
    SilentAccessibilityBusLauncher(const SilentAccessibilityBusLauncher&) = delete;
    SilentAccessibilityBusLauncher& operator=(const SilentAccessibilityBusLauncher&) = delete;

    bool started() const { return connection_.serving(); }
    // The connections of process `pid` whose questions it holds unanswered, in the order they asked.
    std::vector<std::string> holdingFor(pid_t pid) const {
        const std::lock_guard lock(mutex_);
        std::vector<std::string> askers;
        for (const auto& [asker, name] : askers_) {
            if (asker == pid) askers.push_back(name);
        }
        return askers;
    }
    // From now on each question is answered at once with `address`; those held stay unanswered.
    void answerFromNowOn(const std::string& address) {
        const std::lock_guard lock(mutex_);
        address_ = address;
    }

private:
    static int dispatch(sd_bus_message* call, void* data, sd_bus_error*) {
        auto* self = static_cast<SilentAccessibilityBusLauncher*>(data);
        const std::lock_guard lock(self->mutex_);
        if (!self->address_.empty()) {
            const char* member = sd_bus_message_get_member(call);
            if (member && std::string(member) == "GetAddress")
                return sd_bus_reply_method_return(call, "s", self->address_.c_str());
            return 0;
        }
        const char* sender = sd_bus_message_get_sender(call);
        self->askers_.emplace_back(callerOf(call).value_or(0), sender ? sender : "");
        self->held_.push_back(sd_bus_message_ref(call));
        return 1;
    }

    mutable std::mutex mutex_;
    // Under the mutex.
    std::string address_;
    std::vector<std::pair<pid_t, std::string>> askers_;
    std::vector<sd_bus_message*> held_;
    // Last: its thread stops before what it fills goes.
    ServedBusConnection connection_;
};

} // namespace orvane::testing
