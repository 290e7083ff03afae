#pragma once

#include "Platform/Linux/Power/SdBus.hpp"
#include "Support/Patience.hpp"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace orvane::testing {

// logind's Inhibit and its session's Lock and LockedHint, the session's screen saver and UPower's keyboard light,
// played on a private bus by a thread of the test. Each inhibitor handed out is the write end of a pipe whose read
// end the service keeps, so the test sees exactly when the client closed it.
class StandInPowerServices {
public:
    // What acts on the session's Lock: a lock screen that sets the session's LockedHint, a screen saver that turns
    // active, or nothing at all (logind takes the request all the same). Either comes up a moment after the request:
    // the first look after it still sees the screen unlocked.
    enum class LockListener { lockScreen, screenSaver, none };

    struct Options {
        bool logind = true;
        bool screenSaver = true;
        bool keyboardLight = true;
        // logind's object for the caller's own session.
        bool session = true;
        LockListener lockListener = LockListener::lockScreen;
        // Whether the session answers for its LockedHint at all; a hung one takes the question and never does.
        bool answersLockedHint = true;
    };

    StandInPowerServices(const std::string& address, Options options)
        : lockListener_(options.lockListener), answersLockedHint_(options.answersLockedHint) {
        std::string error;
        bus_ = linux_platform::openBus(false, address, error);
        if (!bus_) return;
        if (options.logind) serve("org.freedesktop.login1", "/org/freedesktop/login1", &StandInPowerServices::logind);
        if (options.session) {
            serve("org.freedesktop.login1", "/org/freedesktop/login1/session/auto", &StandInPowerServices::session);
        }
        if (options.screenSaver) {
            serve("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", &StandInPowerServices::screenSaver);
        }
        if (options.keyboardLight) {
            serve("org.freedesktop.UPower", "/org/freedesktop/UPower/KbdBacklight", &StandInPowerServices::keyboard);
        }
        thread_ = std::thread([this] {
            while (!stop_) {
                if (sd_bus_process(bus_.get(), nullptr) > 0) continue;
                sd_bus_wait(bus_.get(), 50'000);
            }
        });
    }
    ~StandInPowerServices() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        for (const auto& inhibitor : inhibitors_) ::close(inhibitor.readEnd);
    }
    StandInPowerServices(const StandInPowerServices&) = delete;
    StandInPowerServices& operator=(const StandInPowerServices&) = delete;

    bool started() const { return bus_ != nullptr; }

    struct Inhibitor {
        std::vector<std::string> arguments; // what, who, why, mode
        int readEnd = -1;
    };
    std::vector<Inhibitor> inhibitors() const {
        std::lock_guard guard(mutex_);
        return inhibitors_;
    }
    // Whether inhibitor `index` is still open somewhere.
    bool isHeld(std::size_t index) const { return !hungUp(index, 0); }
    // Whether inhibitor `index` was closed everywhere, waiting a little for the bus to drop its copy in transit.
    bool isReleased(std::size_t index) const { return hungUp(index, static_cast<int>(testing::kPatience.count())); }
    std::set<std::uint32_t> screenSaverCookies() const {
        std::lock_guard guard(mutex_);
        return cookies_;
    }
    void setKeyboard(int value, int maximum) {
        std::lock_guard guard(mutex_);
        keyboardValue_ = value;
        keyboardMaximum_ = maximum;
    }
    int locks() const {
        std::lock_guard guard(mutex_);
        return locks_;
    }
    // While the result is held, every call the services get waits for it, as a hung service's would.
    std::unique_lock<std::mutex> stall() const { return std::unique_lock(mutex_); }
    int keyboardValue() const {
        std::lock_guard guard(mutex_);
        return keyboardValue_;
    }

private:
    bool hungUp(std::size_t index, int waitMs) const {
        pollfd p{inhibitors().at(index).readEnd, POLLIN, 0};
        return ::poll(&p, 1, waitMs) == 1 && (p.revents & POLLHUP) != 0;
    }

    using Handler = int (StandInPowerServices::*)(sd_bus_message*, const std::string&);

    struct Route {
        StandInPowerServices* self;
        Handler handler;
    };

    void serve(const char* name, const char* path, Handler handler) {
        routes_.push_back(std::make_unique<Route>(Route{this, handler}));
        sd_bus_request_name(bus_.get(), name, 0);
        sd_bus_add_object(bus_.get(), nullptr, path, &StandInPowerServices::dispatch, routes_.back().get());
    }

    static int dispatch(sd_bus_message* call, void* data, sd_bus_error*) {
        auto* route = static_cast<Route*>(data);
        const char* member = sd_bus_message_get_member(call);
        return (route->self->*route->handler)(call, member ? member : "");
    }

    int logind(sd_bus_message* call, const std::string& member) {
        if (member != "Inhibit") return 0;
        const char *what = nullptr, *who = nullptr, *why = nullptr, *mode = nullptr;
        sd_bus_message_read(call, "ssss", &what, &who, &why, &mode);
        int pipe[2];
        if (::pipe2(pipe, O_CLOEXEC) != 0) return -errno;
        {
            std::lock_guard guard(mutex_);
            inhibitors_.push_back({{what, who, why, mode}, pipe[0]});
        }
        const int r = sd_bus_reply_method_return(call, "h", pipe[1]); // the reply carries its own copy
        ::close(pipe[1]);
        return r < 0 ? r : 1;
    }

    int session(sd_bus_message* call, const std::string& member) {
        if (member == "Get" && sd_bus_message_is_method_call(call, "org.freedesktop.DBus.Properties", "Get")) {
            const char *interface = nullptr, *property = nullptr;
            sd_bus_message_read(call, "ss", &interface, &property);
            if (std::string(property ? property : "") != "LockedHint") return 0;
            if (!answersLockedHint_) return 1;
            return sd_bus_reply_method_return(call, "v", "b", int(looksLocked(LockListener::lockScreen)));
        }
        if (member != "Lock") return 0;
        {
            std::lock_guard guard(mutex_);
            ++locks_;
            looksSinceLock_ = 0;
        }
        return sd_bus_reply_method_return(call, "");
    }

    // Whether `listener`, when it is the one acting on Lock, shows the screen locked to this look.
    bool looksLocked(LockListener listener) {
        std::lock_guard guard(mutex_);
        return lockListener_ == listener && locks_ > 0 && ++looksSinceLock_ > 1;
    }

    int screenSaver(sd_bus_message* call, const std::string& member) {
        if (member == "GetActive")
            return sd_bus_reply_method_return(call, "b", int(looksLocked(LockListener::screenSaver)));
        std::lock_guard guard(mutex_);
        if (member == "Inhibit") {
            cookies_.insert(++lastCookie_);
            return sd_bus_reply_method_return(call, "u", lastCookie_);
        }
        if (member == "UnInhibit") {
            std::uint32_t cookie = 0;
            sd_bus_message_read(call, "u", &cookie);
            cookies_.erase(cookie);
            return sd_bus_reply_method_return(call, "");
        }
        return 0;
    }

    int keyboard(sd_bus_message* call, const std::string& member) {
        std::lock_guard guard(mutex_);
        if (member == "GetBrightness") return sd_bus_reply_method_return(call, "i", keyboardValue_);
        if (member == "GetMaxBrightness") return sd_bus_reply_method_return(call, "i", keyboardMaximum_);
        if (member == "SetBrightness") {
            int value = 0;
            sd_bus_message_read(call, "i", &value);
            if (value < 0 || value > keyboardMaximum_) {
                return sd_bus_reply_method_errorf(call, "org.freedesktop.UPower.GeneralError", "out of range");
            }
            keyboardValue_ = value;
            return sd_bus_reply_method_return(call, "");
        }
        return 0;
    }

    linux_platform::SdBusPtr bus_;
    std::vector<std::unique_ptr<Route>> routes_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<Inhibitor> inhibitors_;
    std::set<std::uint32_t> cookies_;
    std::uint32_t lastCookie_ = 0;
    const LockListener lockListener_;
    const bool answersLockedHint_;
    int locks_ = 0;
    int looksSinceLock_ = 0;
    int keyboardValue_ = 1;
    int keyboardMaximum_ = 3;
};

} // namespace orvane::testing
