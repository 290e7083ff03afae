#pragma once

#include "Base/Support/Scheduler.hpp"
#include "Platform/PowerEvents.hpp"

#include <systemd/sd-bus.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace orvane::linux_platform {

// Sleep and wake from logind's PrepareForSleep signal, read on a thread of its own and handed to the main thread.
// The thread also connects, so a system bus that does not answer holds nothing but it (said after the bus's
// greeting time, and reported from the moment it answers).
// Only a signal sent by the current owner of logind's bus name counts. The signal alone may arrive after the
// machine has slept, so a delay inhibitor for sleep is held while awake and released once the main thread has
// handled the sleep notice; it is taken again on wake.
class LogindPowerEvents final : public PowerEvents {
public:
    // Listens on the system bus, or on the bus at `busAddress` when one is given.
    explicit LogindPowerEvents(std::shared_ptr<Scheduler> scheduler, std::string busAddress = {});
    ~LogindPowerEvents() override;
    LogindPowerEvents(const LogindPowerEvents&) = delete;
    LogindPowerEvents& operator=(const LogindPowerEvents&) = delete;

    Connection observe(std::function<void(Event)> handler) override;
    // Known once the thread has tried to connect.
    std::string unavailableReason() const override;

private:
    class SleepDelay;

    static int onPrepareForSleep(sd_bus_message* message, void* self, sd_bus_error* error);
    static int onInhibitReply(sd_bus_message* reply, void* self, sd_bus_error* error);
    // Connects and listens, on the thread; false when that failed (said).
    bool connect(const std::string& busAddress);
    // Sleep and wake cannot be reported: why, kept and logged.
    void giveUp(const std::string& reason);
    // Asks logind for a new delay inhibitor; the answer arrives on the bus thread.
    void requestSleepDelay();
    void run(const std::string& busAddress);

    std::shared_ptr<Scheduler> scheduler_;
    std::shared_ptr<Signal<Event>> signal_;
    std::shared_ptr<SleepDelay> sleepDelay_;
    sd_bus* bus_ = nullptr;
    sd_bus_slot* match_ = nullptr;
    int stopFd_ = -1;
    std::thread thread_;
    mutable std::mutex reasonMutex_;
    std::string unavailableReason_;
};

} // namespace orvane::linux_platform
