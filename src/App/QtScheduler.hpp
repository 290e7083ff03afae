#pragma once

#include "Base/Support/Scheduler.hpp"

#include <QObject>

#include <cstdint>
#include <map>
#include <mutex>

namespace orvane {

// The main-thread scheduler on the Qt event loop. The tasks wait here, not in Qt's queue: the events Qt queues hold
// nothing but the task's number, so what a task holds is never let go inside Qt's own teardown.
class QtScheduler final : public QObject, public Scheduler {
public:
    explicit QtScheduler(QObject* parent = nullptr);

    void post(std::function<void()> fn) override;
    TaskHandle after(double seconds, std::function<void()> fn) override;
    TaskHandle every(double interval, std::function<void()> fn) override;

    // Main thread, once the event loop has ended and before what the tasks may hold goes: drops every task still
    // waiting, with what it holds (even the last hold on this scheduler), and every task given from now on.
    void close();

private:
    void run(std::uint64_t task);

    std::mutex mutex_;
    std::map<std::uint64_t, std::function<void()>> waiting_; // posted and delayed tasks
    std::uint64_t nextTask_ = 1;
    bool closed_ = false;
};

} // namespace orvane
