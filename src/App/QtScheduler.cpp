/*
 * Runs functions on the thread this object lives on, each known by a number that leads to its
 * entry in the waiting map. A posted task queues its number straight to the run step; a timed one
 * first gets a Qt timer, whose events are mapped back to the number. Entries are added and removed
 * under one mutex, which is released before a task's function is called or destroyed, because that
 * function may call back into the scheduler.
 */
#include "App/QtScheduler.hpp"

#include <QMetaObject>
#include <QThread>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>

namespace orvane {
namespace {

// The cap keeps the result inside an int: 2,000,000 s becomes 2,000,000,000 ms, below the limit of
// 2,147,483,647. Negative delays become 0, and 0.25 s gives 250.
int milliseconds(double seconds) {
    return static_cast<int>(std::lround(std::clamp(seconds, 0.0, 2'000'000.0) * 1000.0));
}

} // namespace

QtScheduler::QtScheduler(QObject* parent) : QObject(parent), link_(std::make_shared<Link>()) {
    link_->scheduler = this;
}

QtScheduler::~QtScheduler() {
    // Waits for a cancel under way on another thread; handles that outlive the scheduler then find
    // null and do nothing.
    std::lock_guard lock(link_->mutex);
    link_->scheduler = nullptr;
}

void QtScheduler::post(std::function<void()> fn) {
    std::uint64_t task = 0;
    {
        std::lock_guard lock(mutex_);
        if (closed_) return;
        task = nextTask_++;
        waiting_.emplace(task, Task{std::make_shared<std::function<void()>>(std::move(fn))});
    }
    // Queued to this object's thread (the main thread) from any thread.
    QMetaObject::invokeMethod(this, [this, task] { run(task); }, Qt::QueuedConnection);
}

TaskHandle QtScheduler::after(double seconds, std::function<void()> fn) {
    return timed(seconds, false, std::move(fn));
}

TaskHandle QtScheduler::every(double interval, std::function<void()> fn) {
    // At least one millisecond, since a zero interval would make Qt fire the timer on every pass
    // of the event loop.
    return timed(std::max(0.001, interval), true, std::move(fn));
}

TaskHandle QtScheduler::timed(double seconds, bool repeats, std::function<void()> fn) {
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    std::uint64_t task = 0;
    {
        std::lock_guard lock(mutex_);
        if (closed_) return TaskHandle(std::make_shared<std::atomic<bool>>(true));
        task = nextTask_++;
        // The flag is shared with the handle. A repeating task only reads it before each run,
        // while a one-shot sets it as it runs, so it can run once at most.
        auto body = repeats ? std::function<void()>([cancelled, fn = std::move(fn)] {
            if (!cancelled->load()) fn();
        })
                            : std::function<void()>([cancelled, fn = std::move(fn)] {
                                  if (!cancelled->exchange(true)) fn();
                              });
        waiting_.emplace(task, Task{std::make_shared<std::function<void()>>(std::move(body)), repeats});
    }
    const int delay = milliseconds(seconds);
    // The entry is already in the map, because the start step looks it up and gives up without it.
    onMainThread([this, task, delay] { start(task, delay); });
    // Captures the link, not the scheduler, so the handle may outlive it. Holding the link's mutex
    // keeps the scheduler from being destroyed during the call.
    return TaskHandle(cancelled, [link = link_, task] {
        std::lock_guard lock(link->mutex);
        if (QtScheduler* scheduler = link->scheduler) {
            scheduler->onMainThread([scheduler, task] { scheduler->drop(task); });
        }
    });
}

void QtScheduler::onMainThread(std::function<void()> fn) {
    if (QThread::currentThread() == thread()) {
        fn();
    } else {
        QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
    }
}

void QtScheduler::start(std::uint64_t task, int delay) {
    std::lock_guard lock(mutex_);
    const auto found = waiting_.find(task);
    if (found == waiting_.end()) return; // cancelled before its timer started, or dropped on close
    found->second.timer = startTimer(delay, Qt::PreciseTimer);
    timers_.emplace(found->second.timer, task);
}

void QtScheduler::timerEvent(QTimerEvent* event) {
    std::uint64_t task = 0;
    {
        std::lock_guard lock(mutex_);
        const auto found = timers_.find(event->timerId());
        if (found != timers_.end()) task = found->second;
    }
    // Task numbers start at 1, so 0 means that no task owns this timer.
    if (task == 0) {
        killTimer(event->timerId());
        return;
    }
    run(task);
}

void QtScheduler::run(std::uint64_t task) {
    std::shared_ptr<std::function<void()>> fn;
    Task done;
    {
        std::lock_guard lock(mutex_);
        const auto found = waiting_.find(task);
        if (found == waiting_.end()) return; // dropped when the scheduler closed
        // This extra hold keeps a repeating function alive while it runs, even if it cancels
        // itself and its entry is erased.
        fn = found->second.fn;
        if (!found->second.repeats) {
            done = std::move(found->second);
            waiting_.erase(found);
            if (done.timer) timers_.erase(done.timer);
        }
    }
    // Qt timers repeat until killed, so a one-shot's is stopped before its function runs. Posted
    // tasks have timer 0 and skip this.
    if (done.timer) killTimer(done.timer);
    (*fn)();
}

void QtScheduler::drop(std::uint64_t task) {
    Task dropped;
    {
        std::lock_guard lock(mutex_);
        const auto found = waiting_.find(task);
        if (found == waiting_.end()) return;
        dropped = std::move(found->second);
        waiting_.erase(found);
        if (dropped.timer) timers_.erase(dropped.timer);
    }
    if (dropped.timer) killTimer(dropped.timer);
    // What the task holds goes here, outside the lock: it may post or cancel on its way out.
}

void QtScheduler::close() {
    decltype(waiting_) dropped;
    decltype(timers_) timers;
    {
        // Closing and emptying happen under one lock, so no task can slip in between; run events
        // still queued find no entry and return.
        std::lock_guard lock(mutex_);
        closed_ = true;
        dropped.swap(waiting_);
        timers.swap(timers_);
    }
    // Must come before the locals are destroyed, as letting go of the tasks may delete this
    // scheduler.
    for (const auto& [timer, task] : timers) killTimer(timer);
    // What the dropped tasks hold goes here, outside the lock: it may post on its way out.
}

} // namespace orvane
