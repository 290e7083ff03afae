#pragma once

#include "Base/Support/Scheduler.hpp"

#include <QObject>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace orvane {

// The main-thread scheduler on the Qt event loop. The tasks wait here, not in Qt's queue: the events Qt queues hold
// nothing but the task's number, so what a task holds is never let go inside Qt's own teardown. A delayed or
// repeating task has a timer of this object, stopped as soon as its handle is cancelled: a cancelled task neither
// runs nor wakes the program again.
class QtScheduler final : public QObject, public Scheduler {
public:
    explicit QtScheduler(QObject* parent = nullptr);
    ~QtScheduler() override;

    void post(std::function<void()> fn) override;
    TaskHandle after(double seconds, std::function<void()> fn) override;
    TaskHandle every(double interval, std::function<void()> fn) override;

    // Main thread, once the event loop has ended and before what the tasks may hold goes: drops every task still
    // waiting, with what it holds (even the last hold on this scheduler), and every task given from now on.
    void close();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    struct Task {
        std::shared_ptr<std::function<void()>> fn;
        bool repeats = false;
        int timer = 0; // Qt's timer of a delayed or repeating task, once started
    };
    // What a handle's cancel reaches: this scheduler while it lives. Recursive: what a dropped task holds may cancel
    // another task on its way out.
    struct Link {
        std::recursive_mutex mutex;
        QtScheduler* scheduler = nullptr;
    };

    TaskHandle timed(double seconds, bool repeats, std::function<void()> fn);
    void start(std::uint64_t task, int milliseconds);
    void run(std::uint64_t task);
    void drop(std::uint64_t task);
    // Runs `fn` on the main thread: at once when called there, else queued.
    void onMainThread(std::function<void()> fn);

    std::mutex mutex_;
    std::map<std::uint64_t, Task> waiting_; // posted, delayed and repeating tasks
    std::map<int, std::uint64_t> timers_;   // main thread only
    std::uint64_t nextTask_ = 1;
    bool closed_ = false;
    std::shared_ptr<Link> link_;
};

} // namespace orvane
