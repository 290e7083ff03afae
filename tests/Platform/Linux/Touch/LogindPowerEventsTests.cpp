#include "Platform/Linux/Touch/LogindPowerEvents.hpp"

#include "Base/Support/Log.hpp"

#include "Platform/Linux/TempFolder.hpp"
#include "Support/PrivateBus.hpp"
#include "Support/SilentBus.hpp"
#include "Support/Patience.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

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
            if (!posted_.wait_for(lock, testing::kPatience, [&] { return !tasks_.empty(); })) return false;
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

// A client of the private bus that sends PrepareForSleep, under logind's name or not. Under logind's name it also
// hands out delay inhibitors: the write end of a pipe, whose read end sees the end of the stream once every copy of
// the inhibitor is closed.
class SignalSender {
public:
    SignalSender(const std::string& address, bool ownLogindName) {
        sd_bus_new(&bus_);
        sd_bus_set_address(bus_, address.c_str());
        sd_bus_set_bus_client(bus_, 1);
        started_ = sd_bus_start(bus_) >= 0 &&
                   (!ownLogindName || (sd_bus_request_name(bus_, "org.freedesktop.login1", 0) >= 0 &&
                                       sd_bus_add_object(bus_, nullptr, "/org/freedesktop/login1",
                                                         &SignalSender::onCall, this) >= 0));
    }
    ~SignalSender() {
        sd_bus_flush_close_unref(bus_);
        for (const int fd : inhibitors_) ::close(fd);
    }

    bool started() const { return started_; }

    // Answers calls until one more delay inhibitor has been handed out; the read end of its pipe, or −1 when none
    // was asked for in good time.
    int serveInhibitor() {
        const std::size_t before = inhibitors_.size();
        testing::waitUntil([&] { return inhibitors_.size() != before; },
                           [&] {
                               if (sd_bus_process(bus_, nullptr) == 0) sd_bus_wait(bus_, 100'000);
                           });
        return inhibitors_.size() > before ? inhibitors_.back() : -1;
    }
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
    static int onCall(sd_bus_message* call, void* self, sd_bus_error*) {
        if (!sd_bus_message_is_method_call(call, "org.freedesktop.login1.Manager", "Inhibit")) return 0;
        const char *what = nullptr, *who = nullptr, *why = nullptr, *mode = nullptr;
        sd_bus_message_read(call, "ssss", &what, &who, &why, &mode);
        if (std::string(what) != "sleep" || std::string(mode) != "delay") {
            return sd_bus_reply_method_errorf(call, "org.freedesktop.DBus.Error.InvalidArgs", "unexpected lock");
        }
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return -errno;
        const int r = sd_bus_reply_method_return(call, "h", fds[1]); // the reply carries a copy
        ::close(fds[1]);
        static_cast<SignalSender*>(self)->inhibitors_.push_back(fds[0]);
        return r < 0 ? r : 1;
    }

    sd_bus* bus_ = nullptr;
    bool started_ = false;
    std::vector<int> inhibitors_;
};

// Waits for what another thread does.
bool eventually(const std::function<bool()>& done) {
    return testing::waitUntil(done, [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); });
}

// True once every copy of the inhibitor behind `readEnd` is closed; waits up to `timeoutMs` for it.
bool released(int readEnd, int timeoutMs) {
    pollfd fd{readEnd, POLLIN, 0};
    return ::poll(&fd, 1, timeoutMs) == 1 && (fd.revents & POLLHUP) != 0;
}

TEST(LogindPowerEvents, SleepAndWakeFromLogindReachTheMainThread) {
    testing::PrivateBus bus;
    if (bus.address().empty()) GTEST_SKIP() << "dbus-daemon is not installed";
    auto scheduler = std::make_shared<WaitingScheduler>();
    SignalSender logind(bus.address(), true);
    SignalSender imposter(bus.address(), false);
    ASSERT_TRUE(logind.started());
    ASSERT_TRUE(imposter.started());
    ScopedLogCapture log;
    LogindPowerEvents power(scheduler, bus.address());
    ASSERT_EQ(power.unavailableReason(), "");
    const int firstDelay = logind.serveInhibitor();
    ASSERT_GE(firstDelay, 0) << "a delay inhibitor is taken at start";
    std::vector<PowerEvents::Event> events;
    bool heldWhileHandling = false;
    const auto connection = power.observe([&](PowerEvents::Event e) {
        events.push_back(e);
        if (e == PowerEvents::Event::willSleep) heldWhileHandling = !released(firstDelay, 0);
    });

    imposter.prepareForSleep(true); // passed on first, and ignored
    logind.prepareForSleep(true);
    ASSERT_TRUE(scheduler->runNext());
    EXPECT_TRUE(heldWhileHandling) << "sleep must wait for the handlers";
    EXPECT_TRUE(released(firstDelay, int(testing::kPatience.count()))) << "sleep may go on once they are done";

    logind.prepareForSleep(false);
    ASSERT_TRUE(scheduler->runNext());
    EXPECT_EQ(events, (std::vector{PowerEvents::Event::willSleep, PowerEvents::Event::didWake}));
    const int secondDelay = logind.serveInhibitor();
    ASSERT_GE(secondDelay, 0) << "taken again on wake";
    EXPECT_FALSE(released(secondDelay, 0));
    EXPECT_FALSE(log.contains("cannot delay sleep"));
}

TEST(LogindPowerEvents, NoBusMeansUnavailableWithOneLogLine) {
    ScopedLogCapture log;
    LogindPowerEvents power(std::make_shared<WaitingScheduler>(), "unix:path=/nonexistent/orvane-bus");
    ASSERT_TRUE(eventually([&] { return !power.unavailableReason().empty(); })) << "the thread never tried";
    EXPECT_EQ(power.unavailableReason().rfind("cannot connect to the system bus: ", 0), 0u) << power.unavailableReason();
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Orvane: sleep and wake unavailable: " + power.unavailableReason()});
    const auto connection = power.observe([](PowerEvents::Event) {});
}

// A system bus that accepts and never answers holds neither the start nor the end: the constructor returns at once,
// the silence is said, and the thread stops when asked although the bus never greeted it.
TEST(LogindPowerEvents, ASilentBusHoldsNothingAndIsSaid) {
    testing::TempFolder folder;
    testing::SilentBus silent(folder.path() / "system");
    ASSERT_FALSE(silent.address().empty());
    ScopedLogCapture log;
    auto power = std::make_unique<LogindPowerEvents>(std::make_shared<WaitingScheduler>(), silent.address());
    EXPECT_TRUE(eventually([&] {
        return log.contains("Orvane: sleep and wake not reported yet: the system bus did not answer within 2 seconds");
    })) << "the silence was never said";
    power.reset();
    EXPECT_FALSE(log.contains("unavailable"));
}

} // namespace
} // namespace orvane::linux_platform
