#pragma once

#include <systemd/sd-bus.h>
#include <sys/types.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>

namespace orvane::testing {

// A connection of the test's own to a D-Bus bus, whose incoming calls a thread of the test answers once `serve()`
// is called (handlers are added before). The thread stops before the connection closes.
class ServedBusConnection {
public:
    explicit ServedBusConnection(const std::string& address) {
        if (sd_bus_new(&bus_) < 0) {
            bus_ = nullptr;
            return;
        }
        sd_bus_set_address(bus_, address.c_str());
        sd_bus_set_bus_client(bus_, 1);
        if (sd_bus_start(bus_) < 0) bus_ = sd_bus_flush_close_unref(bus_);
    }
    ~ServedBusConnection() {
        stop();
        if (bus_) sd_bus_flush_close_unref(bus_);
    }
    ServedBusConnection(const ServedBusConnection&) = delete;
    ServedBusConnection& operator=(const ServedBusConnection&) = delete;

    // Null when the bus could not be reached.
    sd_bus* bus() const { return bus_; }
    void serve() {
        thread_ = std::thread([this] {
            while (!stop_) {
                if (sd_bus_process(bus_, nullptr) > 0) continue;
                sd_bus_wait(bus_, 50'000);
            }
        });
    }
    bool serving() const { return thread_.joinable(); }
    // Stops answering: what the handlers keep may be let go after this.
    void stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }

private:
    sd_bus* bus_ = nullptr;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The process that sent `call`, when the bus can tell.
inline std::optional<pid_t> callerOf(sd_bus_message* call) {
    sd_bus_creds* creds = nullptr;
    pid_t pid = 0;
    const bool known = sd_bus_get_name_creds(sd_bus_message_get_bus(call), sd_bus_message_get_sender(call),
                                             SD_BUS_CREDS_PID, &creds) >= 0 &&
                       sd_bus_creds_get_pid(creds, &pid) >= 0;
    sd_bus_creds_unref(creds);
    return known ? std::optional<pid_t>(pid) : std::nullopt;
}

} // namespace orvane::testing
