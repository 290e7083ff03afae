#pragma once

#include "Support/ServedBusConnection.hpp"

#include <string>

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
    // On the connection's thread.
    int asked_ = 0;
    ServedBusConnection connection_;
};

} // namespace orvane::testing
