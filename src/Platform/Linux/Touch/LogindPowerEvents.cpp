#include "Platform/Linux/Touch/LogindPowerEvents.hpp"

#include "Base/Support/Log.hpp"
#include "Platform/Linux/Power/SdBus.hpp"

#include <fcntl.h>
#include <sys/eventfd.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <mutex>

namespace orvane::linux_platform {
namespace {

constexpr const char* logindName = "org.freedesktop.login1";

std::string describe(int negativeErrno) { return std::strerror(-negativeErrno); }

} // namespace

// The descriptor of logind's delay inhibitor: sleep waits until it is closed. Taken on the bus thread, released on
// the main thread.
class LogindPowerEvents::SleepDelay {
public:
    ~SleepDelay() { release(); }

    void hold(int fd) {
        std::lock_guard lock(mutex_);
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    void release() { hold(-1); }

private:
    std::mutex mutex_;
    int fd_ = -1;
};

LogindPowerEvents::LogindPowerEvents(std::shared_ptr<Scheduler> scheduler, std::string busAddress)
    : scheduler_(std::move(scheduler)),
      signal_(std::make_shared<Signal<Event>>()),
      sleepDelay_(std::make_shared<SleepDelay>()) {
    stopFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stopFd_ < 0) {
        giveUp(std::string("cannot create an event descriptor: ") + std::strerror(errno));
        return;
    }
    // Even connecting may wait on the bus: all of it happens on the thread.
    thread_ = std::thread([this, address = std::move(busAddress)] { run(address); });
}

LogindPowerEvents::~LogindPowerEvents() {
    if (thread_.joinable()) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto ignored = ::write(stopFd_, &one, sizeof one);
        thread_.join();
    }
    sd_bus_slot_unref(match_);
    if (bus_) SdBusUnref{}(bus_);
    if (stopFd_ >= 0) ::close(stopFd_);
}

std::string LogindPowerEvents::unavailableReason() const {
    std::lock_guard lock(reasonMutex_);
    return unavailableReason_;
}

void LogindPowerEvents::giveUp(const std::string& reason) {
    {
        std::lock_guard lock(reasonMutex_);
        unavailableReason_ = reason;
    }
    logLine("Orvane: sleep and wake unavailable: " + reason);
}

bool LogindPowerEvents::connect(const std::string& busAddress) {
    std::string error;
    bus_ = openBus(true, busAddress, error).release();
    if (!bus_) {
        giveUp(error);
        return false;
    }
    // Asked for without waiting: the bus takes it before the sleep delay asked for next.
    const int r = sd_bus_match_signal_async(
        bus_, &match_, logindName, "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep",
        &LogindPowerEvents::onPrepareForSleep,
        +[](sd_bus_message* reply, void* self, sd_bus_error*) {
            if (const sd_bus_error* error = sd_bus_message_get_error(reply)) {
                static_cast<LogindPowerEvents*>(self)->giveUp(std::string("cannot listen for logind's sleep signal: ") +
                                                             (error->message ? error->message : error->name));
            }
            return 0;
        },
        this);
    if (r < 0) {
        giveUp("cannot listen for logind's sleep signal: " + describe(r));
        return false;
    }
    return true;
}

void LogindPowerEvents::requestSleepDelay() {
    const int r = sd_bus_call_method_async(bus_, nullptr, logindName, "/org/freedesktop/login1",
                                           "org.freedesktop.login1.Manager", "Inhibit",
                                           &LogindPowerEvents::onInhibitReply, this, "ssss", "sleep", "Orvane",
                                           "Ending touchpad input before sleep", "delay");
    if (r < 0) logLine("Orvane: cannot delay sleep: " + describe(r));
}

int LogindPowerEvents::onInhibitReply(sd_bus_message* reply, void* self, sd_bus_error*) {
    auto& events = *static_cast<LogindPowerEvents*>(self);
    if (const sd_bus_error* error = sd_bus_message_get_error(reply)) {
        logLine(std::string("Orvane: cannot delay sleep: ") + (error->message ? error->message : error->name));
        return 0;
    }
    int fd = -1;
    // The message owns the descriptor it carries; keep a copy of our own.
    if (sd_bus_message_read(reply, "h", &fd) < 0 || (fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 3)) < 0) {
        logLine("Orvane: cannot delay sleep: logind answered without a descriptor");
        return 0;
    }
    events.sleepDelay_->hold(fd);
    return 0;
}

Connection LogindPowerEvents::observe(std::function<void(Event)> handler) {
    return signal_->connect(std::move(handler));
}

int LogindPowerEvents::onPrepareForSleep(sd_bus_message* message, void* self, sd_bus_error*) {
    auto& events = *static_cast<LogindPowerEvents*>(self);
    // Any program may send a signal of this name; only logind's own counts.
    const char* sender = sd_bus_message_get_sender(message);
    sd_bus_creds* creds = nullptr;
    const char* owner = nullptr;
    const bool fromLogind = sender && sd_bus_get_name_creds(events.bus_, logindName, SD_BUS_CREDS_UNIQUE_NAME, &creds) >= 0 &&
                            sd_bus_creds_get_unique_name(creds, &owner) >= 0 && owner && std::strcmp(owner, sender) == 0;
    sd_bus_creds_unref(creds);
    if (!fromLogind) {
        logLine(std::string("Orvane: ignored a sleep signal from ") + (sender ? sender : "an unknown sender"));
        return 0;
    }
    int sleeping = 0;
    if (sd_bus_message_read(message, "b", &sleeping) < 0) {
        logLine("Orvane: ignored a sleep signal without its Boolean argument");
        return 0;
    }
    const Event event = sleeping ? Event::willSleep : Event::didWake;
    // Sleep waits for the delay to be released, so the handlers (touchpads stopped, contacts ended) run first.
    events.scheduler_->post([weak = std::weak_ptr(events.signal_), delay = std::weak_ptr(events.sleepDelay_), event] {
        if (auto signal = weak.lock()) signal->emit(event);
        if (event == Event::willSleep) {
            if (auto held = delay.lock()) held->release();
        }
    });
    if (event == Event::didWake) events.requestSleepDelay();
    return 0;
}

void LogindPowerEvents::run(const std::string& busAddress) {
    if (!connect(busAddress)) return;
    requestSleepDelay();
    // Said when the bus keeps its greeting back; sleep and wake are still reported should it answer later.
    const auto patience = std::chrono::steady_clock::now() + kBusGreetingPatience;
    if (awaitGreeting(bus_, patience, stopFd_) == 0 && std::chrono::steady_clock::now() >= patience) {
        logLine("Orvane: sleep and wake not reported yet: " + silentBus(true));
    }
    if (const int r = processUntilStopped(bus_, stopFd_); r < 0) {
        logLine("Orvane: sleep and wake no longer reported: " + describe(r));
    }
}

} // namespace orvane::linux_platform
