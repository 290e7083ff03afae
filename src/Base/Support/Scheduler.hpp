#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

namespace orvane {

class ManualClock;

// Handle of a delayed or repeating main-thread task. Copies share the task; cancel() is safe at any time,
// including from inside the task itself. Dropping the handle does not cancel the task.
class TaskHandle {
public:
    TaskHandle() = default;
    // `onCancel`, when given, runs once, on the first cancel() before the task has run its last: a scheduler that
    // keeps a timer for the task lets it go there, so a cancelled task never wakes the program again.
    explicit TaskHandle(std::shared_ptr<std::atomic<bool>> cancelled, std::function<void()> onCancel = {})
        : cancelled_(std::move(cancelled)),
          onCancel_(onCancel ? std::make_shared<const std::function<void()>>(std::move(onCancel)) : nullptr) {}

    void cancel() const {
        if (cancelled_ && !cancelled_->exchange(true) && onCancel_) (*onCancel_)();
    }
    bool isCancelled() const { return !cancelled_ || cancelled_->load(); }
    bool isValid() const { return cancelled_ != nullptr; }

private:
    std::shared_ptr<std::atomic<bool>> cancelled_;
    std::shared_ptr<const std::function<void()>> onCancel_;
};

// Cancels its task when destroyed: for delays owned by an object that may go away first.
class ScopedTask {
public:
    ScopedTask() = default;
    ScopedTask(TaskHandle handle) : handle_(std::move(handle)) {} // NOLINT(google-explicit-constructor)
    ScopedTask(ScopedTask&&) = default;
    ScopedTask& operator=(ScopedTask&& other) noexcept {
        if (this != &other) {
            handle_.cancel();
            handle_ = std::move(other.handle_);
        }
        return *this;
    }
    ScopedTask(const ScopedTask&) = delete;
    ScopedTask& operator=(const ScopedTask&) = delete;
    ~ScopedTask() { handle_.cancel(); }

    void cancel() { handle_.cancel(); }
    bool isActive() const { return !handle_.isCancelled(); }
    const TaskHandle& handle() const { return handle_; }

private:
    TaskHandle handle_;
};

// The main thread's task queue: everything that must happen later on the main thread goes through here.
class Scheduler {
public:
    virtual ~Scheduler() = default;
    // Runs fn on the main thread soon, after what is already queued. Safe to call from any thread.
    virtual void post(std::function<void()> fn) = 0;
    // Runs fn once, `seconds` from now, unless cancelled first.
    virtual TaskHandle after(double seconds, std::function<void()> fn) = 0;
    // Runs fn every `interval` seconds until cancelled.
    virtual TaskHandle every(double interval, std::function<void()> fn) = 0;
};

// A scheduler for tests and headless runs: time moves only through advance(), and due tasks run in time order
// (ties in the order they were scheduled), including tasks scheduled while others run. post() may be called from
// any thread; the tasks run on the thread that calls advance() or runDue().
class ManualScheduler final : public Scheduler {
public:
    explicit ManualScheduler(ManualClock& clock) : clock_(clock) {}

    void post(std::function<void()> fn) override;
    TaskHandle after(double seconds, std::function<void()> fn) override;
    TaskHandle every(double interval, std::function<void()> fn) override;

    // Moves the clock forward by `seconds`, running every task that falls due on the way.
    void advance(double seconds);
    // Runs the tasks that are due now without moving the clock.
    void runDue();
    // Number of tasks waiting (cancelled ones excluded).
    std::size_t pendingCount() const;

private:
    struct Entry {
        std::function<void()> fn;
        std::shared_ptr<std::atomic<bool>> cancelled;
        double interval = 0; // > 0 for repeating tasks
    };
    using Key = std::tuple<double, std::uint64_t>;

    TaskHandle schedule(double at, double interval, std::function<void()> fn);
    void runUntil(double target);

    ManualClock& clock_;
    mutable std::mutex mutex_;
    std::map<Key, Entry> tasks_;
    std::uint64_t sequence_ = 0;
};

} // namespace orvane
