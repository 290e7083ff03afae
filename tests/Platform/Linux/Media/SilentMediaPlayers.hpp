#pragma once

#include "Platform/Linux/Power/SdBus.hpp"

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

namespace orvane::testing {

// Player names ("org.mpris.MediaPlayer2.silent1" …, or with another `stem`) owned by one connection of the test that
// holds every question put to them, as a hung program would. It never answers; or, given `answerOnceHeld`, it
// answers all it holds once that many are held; or it answers everything from release() on. Each player's desktop
// entry is the last part of its name, and its status is "Stopped". While flipping, it gives its names up and takes
// them again as fast as the bus lets it, as a program that floods the bus with players coming and going.
class SilentMediaPlayers {
public:
    SilentMediaPlayers(const std::string& address, int players, std::size_t answerOnceHeld = 0,
                       const std::string& stem = "silent")
        : answerOnceHeld_(answerOnceHeld) {
        std::string error;
        bus_ = linux_platform::openBus(false, address, error);
        if (!bus_) return;
        sd_bus_add_filter(bus_.get(), nullptr, hold, this);
        for (int i = 1; i <= players; ++i) {
            names_.push_back("org.mpris.MediaPlayer2." + stem + std::to_string(i));
            sd_bus_request_name(bus_.get(), names_.back().c_str(), 0);
        }
        thread_ = std::thread([this] {
            while (!stop_) {
                if (answering_) answerHeld();
                if (flipping_) flip();
                if (sd_bus_process(bus_.get(), nullptr) > 0) continue;
                sd_bus_wait(bus_.get(), flipping_ ? 1'000 : 50'000);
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
    // Answers what it holds, and every question from now on.
    void release() { answering_ = true; }
    void setFlipping(bool flipping) { flipping_ = flipping; }
    // How many times its names were taken again.
    std::size_t flips() const { return flips_; }

private:
    // How many requests to give up or take a name may wait on the bus at once while flipping.
    static constexpr int kFlipsInFlight = 32;

    // Runs on the connection's thread, ahead of sd-bus's own handling: a question it keeps gets no answer at all.
    static int hold(sd_bus_message* message, void* data, sd_bus_error*) {
        auto& self = *static_cast<SilentMediaPlayers*>(data);
        if (!sd_bus_message_is_method_call(message, nullptr, nullptr)) return 0;
        self.held_.push_back(sd_bus_message_ref(message));
        ++self.asked_;
        if (self.answering_ || (self.answerOnceHeld_ != 0 && self.held_.size() >= self.answerOnceHeld_))
            self.answerHeld();
        return 1;
    }

    void answerHeld() {
        for (sd_bus_message* question : held_) {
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
        held_.clear();
    }

    void flip() {
        for (const std::string& name : names_) {
            if (inFlight_ >= kFlipsInFlight) return;
            if (sd_bus_release_name_async(bus_.get(), nullptr, name.c_str(), onReleased, this) >= 0) ++inFlight_;
            if (sd_bus_request_name_async(bus_.get(), nullptr, name.c_str(), 0, onTaken, this) >= 0) ++inFlight_;
        }
    }
    static int onReleased(sd_bus_message*, void* data, sd_bus_error*) {
        --static_cast<SilentMediaPlayers*>(data)->inFlight_;
        return 0;
    }
    static int onTaken(sd_bus_message* reply, void* data, sd_bus_error*) {
        auto& self = *static_cast<SilentMediaPlayers*>(data);
        --self.inFlight_;
        if (!sd_bus_message_is_method_error(reply, nullptr)) ++self.flips_;
        return 0;
    }

    linux_platform::SdBusPtr bus_;
    std::size_t answerOnceHeld_;
    std::vector<std::string> names_;
    std::vector<sd_bus_message*> held_;
    std::atomic<std::size_t> asked_{0};
    std::atomic<bool> answering_{false};
    std::atomic<bool> flipping_{false};
    int inFlight_ = 0;
    std::atomic<std::size_t> flips_{0};
    std::thread thread_;
    std::atomic<bool> stop_{false};
};

} // namespace orvane::testing
