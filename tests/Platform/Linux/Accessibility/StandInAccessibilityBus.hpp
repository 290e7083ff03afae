#pragma once

#include <systemd/sd-bus.h>

#include <atomic>
#include <string>
#include <thread>

namespace orvane::testing {

// The session's pointer to the accessibility bus (org.a11y.Bus), played by a thread of the test: it says that
// accessibility is on and where the bus is, which is how toolkits find it on a desktop.
class StandInAccessibilityBus {
public:
    StandInAccessibilityBus(const std::string& sessionAddress, std::string accessibilityAddress)
        : address_(std::move(accessibilityAddress)) {
        if (sd_bus_new(&bus_) < 0) return;
        sd_bus_set_address(bus_, sessionAddress.c_str());
        sd_bus_set_bus_client(bus_, 1);
        if (sd_bus_start(bus_) < 0 || sd_bus_request_name(bus_, "org.a11y.Bus", 0) < 0 ||
            sd_bus_add_object(bus_, nullptr, "/org/a11y/bus", &StandInAccessibilityBus::dispatch, this) < 0) {
            bus_ = sd_bus_flush_close_unref(bus_);
            return;
        }
        thread_ = std::thread([this] {
            while (!stop_) {
                if (sd_bus_process(bus_, nullptr) > 0) continue;
                sd_bus_wait(bus_, 50'000);
            }
        });
    }
    ~StandInAccessibilityBus() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (bus_) sd_bus_flush_close_unref(bus_);
    }
    StandInAccessibilityBus(const StandInAccessibilityBus&) = delete;
    StandInAccessibilityBus& operator=(const StandInAccessibilityBus&) = delete;

    bool started() const { return bus_ != nullptr; }

private:
    static int dispatch(sd_bus_message* call, void* data, sd_bus_error*) {
        auto* self = static_cast<StandInAccessibilityBus*>(data);
        const std::string member = sd_bus_message_get_member(call) ? sd_bus_message_get_member(call) : "";
        if (member == "GetAddress") return sd_bus_reply_method_return(call, "s", self->address_.c_str());
        if (member == "Get") return sd_bus_reply_method_return(call, "v", "b", 1); // IsEnabled, ScreenReaderEnabled
        return 0;
    }

    std::string address_;
    sd_bus* bus_ = nullptr;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace orvane::testing
