#pragma once

#include "Platform/Linux/Power/SdBus.hpp"

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

namespace orvane::testing {

// Player names ("org.mpris.MediaPlayer2.silent1" …) owned by one connection of the test that holds every question
// put to them, as a hung program would. It never answers; or, given `answerOnceHeld`, it answers all it holds once
// that many are held: each player's desktop entry is the last part of its name, and its status is "Stopped".
class SilentMediaPlayers {
public:
    SilentMediaPlayers(const std::string& address, int players, std::size_t answerOnceHeld = 0)
        : answerOnceHeld_(answerOnceHeld) {
        std::string error;
        bus_ = linux_platform::openBus(false, address, error);
        if (!bus_) return;
        sd_bus_add_filter(bus_.get(), nullptr, hold, this);
        for (int i = 1; i <= players; ++i) {
            sd_bus_request_name(bus_.get(), ("org.mpris.MediaPlayer2.silent" + std::to_string(i)).c_str(), 0);
        }
        thread_ = std::thread([this] {
            while (!stop_) {
                if (sd_bus_process(bus_.get(), nullptr) > 0) continue;
                sd_bus_wait(bus_.get(), 50'000);
            }
        });
    }
    ~SilentMediaPlayers() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        for (sd_bus_message* question : held_) sd_bus_message_unref(question);
    }
    SilentMediaPlayers(const SilentMediaPlayers&) = delete;
    SilentMediaPlayers& operator=(const SilentMediaPlayers&) = delete;

    bool started() const { return bus_ != nullptr; }
    // How many questions the players were asked so far.
    std::size_t questions() const { return asked_; }

private:
    // Runs on the connection's thread, ahead of sd-bus's own handling: a question it keeps gets no answer at all.
    static int hold(sd_bus_message* message, void* data, sd_bus_error*) {
        auto& self = *static_cast<SilentMediaPlayers*>(data);
        if (!sd_bus_message_is_method_call(message, nullptr, nullptr)) return 0;
        self.held_.push_back(sd_bus_message_ref(message));
        ++self.asked_;
        if (self.answerOnceHeld_ == 0 || self.held_.size() < self.answerOnceHeld_) return 1;
        for (sd_bus_message* question : self.held_) {
            const char* destination = sd_bus_message_get_destination(question);
            const std::string player = destination ? destination : "";
            const char* interface = nullptr;
            const char* property = nullptr;
            sd_bus_message_read(question, "ss", &interface, &property);
            const bool entry = property && std::string(property) == "DesktopEntry";
            sd_bus_reply_method_return(question, "v", "s",
                                       entry ? player.substr(player.rfind('.') + 1).c_str() : "Stopped");
            sd_bus_message_unref(question);
        }
        self.held_.clear();
        return 1;
    }

    linux_platform::SdBusPtr bus_;
    std::size_t answerOnceHeld_;
    std::vector<sd_bus_message*> held_;
    std::atomic<std::size_t> asked_{0};
    std::thread thread_;
    std::atomic<bool> stop_{false};
};

} // namespace orvane::testing
