#include "Platform/Linux/Touch/LogindPowerEvents.hpp"

#include "Core/Support/Log.hpp"

#include "Support/PrivateBus.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace orvane::linux_platform {
namespace {

// A main-thread queue the test drains itself, waiting for tasks that other threads post.
class WaitingScheduler final : public Scheduler {
public:
    void post(std::function<void()> fn) override {
        {
            std::lock_guard guard(mutex_);
            tasks_.push_back(std::move(fn));
        }
        posted_.notify_all();
    }
    TaskHandle after(double, std::function<void()> fn) override {
        post(std::move(fn));
        return {};
    }
    TaskHandle every(double, std::function<void()>) override { return {}; }

    // Runs the next posted task; false when none came in good time.
    bool runNext() {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            if (!posted_.wait_for(lock, std::chrono::seconds(20), [&] { return !tasks_.empty(); })) return false;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task();
        return true;
    }

private:
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> tasks_;
};

// A client of the private bus that sends PrepareForSleep, under logind's name or not.
class SignalSender {
public:
    SignalSender(const std::string& address, bool ownLogindName) {
        sd_bus_new(&bus_);
        sd_bus_set_address(bus_, address.c_str());
        sd_bus_set_bus_client(bus_, 1);
        started_ = sd_bus_start(bus_) >= 0 &&
                   (!ownLogindName || sd_bus_request_name(bus_, "org.freedesktop.login1", 0) >= 0);
    }
    ~SignalSender() { sd_bus_flush_close_unref(bus_); }

    bool started() const { return started_; }
    // Sends the signal and waits until the bus has passed it on: a call answered after it proves it.
    void prepareForSleep(bool sleeping) {
        sd_bus_emit_signal(bus_, "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep", "b",
                           static_cast<int>(sleeping));
        sd_bus_message* reply = nullptr;
        sd_bus_call_method(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetId",
                           nullptr, &reply, "");
        sd_bus_message_unref(reply);
    }

private:
    sd_bus* bus_ = nullptr;
    bool started_ = false;
};

TEST(LogindPowerEvents, SleepAndWakeFromLogindReachTheMainThread) {
    testing::PrivateBus bus;
    if (bus.address().empty()) GTEST_SKIP() << "dbus-daemon is not installed";
    auto scheduler = std::make_shared<WaitingScheduler>();
    ScopedLogCapture log;
    LogindPowerEvents power(scheduler, bus.address());
    ASSERT_EQ(power.unavailableReason(), "");
    std::vector<PowerEvents::Event> events;
    const auto connection = power.observe([&](PowerEvents::Event e) { events.push_back(e); });

    SignalSender logind(bus.address(), true);
    SignalSender imposter(bus.address(), false);
    ASSERT_TRUE(logind.started());
    ASSERT_TRUE(imposter.started());
    imposter.prepareForSleep(true); // passed on first, and ignored
    logind.prepareForSleep(true);
    logind.prepareForSleep(false);
    ASSERT_TRUE(scheduler->runNext());
    ASSERT_TRUE(scheduler->runNext());
    EXPECT_EQ(events, (std::vector{PowerEvents::Event::willSleep, PowerEvents::Event::didWake}));
}

TEST(LogindPowerEvents, NoBusMeansUnavailableWithOneLogLine) {
    ScopedLogCapture log;
    LogindPowerEvents power(std::make_shared<WaitingScheduler>(), "unix:path=/nonexistent/orvane-bus");
    EXPECT_EQ(power.unavailableReason().rfind("cannot connect to the system bus: ", 0), 0u) << power.unavailableReason();
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Orvane: sleep and wake unavailable: " + power.unavailableReason()});
    const auto connection = power.observe([](PowerEvents::Event) {});
}

} // namespace
} // namespace orvane::linux_platform
