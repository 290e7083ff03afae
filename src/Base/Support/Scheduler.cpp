/*
 * Runs delayed and repeating tasks on a clock moved by hand. Immediate, delayed and repeating
 * tasks all queue through schedule; advance and runDue both drain through runUntil, which steps
 * the clock to each task's time. The mutex guards the queue but isn't held while a task runs, so a
 * task can queue more, and those due by the target run in the same call.
 */
#include "Base/Support/Scheduler.hpp"

#include "Base/Support/Clock.hpp"

#include <algorithm>

namespace orvane {

TaskHandle ManualScheduler::schedule(double at, double interval, std::function<void()> fn) {
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    std::lock_guard lock(mutex_);
    // The sequence number keeps tasks due at the same moment apart.
    tasks_.emplace(Key{at, sequence_++}, Entry{std::move(fn), cancelled, interval});
    return TaskHandle(cancelled);
}

void ManualScheduler::post(std::function<void()> fn) {
    schedule(clock_.now(), 0, std::move(fn));
}

TaskHandle ManualScheduler::after(double seconds, std::function<void()> fn) {
    return schedule(clock_.now() + std::max(0.0, seconds), 0, std::move(fn));
}

TaskHandle ManualScheduler::every(double interval, std::function<void()> fn) {
    // A zero or negative interval would spin forever inside advance(); a repeating task needs real spacing.
    const double spacing = interval > 0 ? interval : 1e-3;
    return schedule(clock_.now() + spacing, spacing, std::move(fn));
}

void ManualScheduler::runUntil(double target) {
    for (;;) {
        Entry entry;
        double at = 0;
        {
            std::lock_guard lock(mutex_);
            if (tasks_.empty()) break;
            auto first = tasks_.begin();
            at = std::get<0>(first->first);
            if (at > target) break;
            entry = std::move(first->second);
            tasks_.erase(first);
            // A cancelled task is dropped here, before the re-arm, which also ends a repeating
            // one.
            if (entry.cancelled->load()) continue;
            if (entry.interval > 0) {
                // Re-arm before running so the task can cancel itself through its handle.
                tasks_.emplace(Key{at + entry.interval, sequence_++}, Entry{entry.fn, entry.cancelled, entry.interval});
            }
        }
        // An overdue task leaves the clock where it is, so time doesn't run backwards.
        if (at > clock_.now()) clock_.set(at);
        entry.fn();
    }
    // With a task repeating every 2 seconds from 0, advance(5) runs it at 2 and 4, then this moves
    // the clock on to 5.
    if (target > clock_.now()) clock_.set(target);
}

void ManualScheduler::advance(double seconds) {
    runUntil(clock_.now() + std::max(0.0, seconds));
}

void ManualScheduler::runDue() {
    runUntil(clock_.now());
}

std::size_t ManualScheduler::pendingCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count_if(tasks_.begin(), tasks_.end(),
                                                  [](const auto& item) { return !item.second.cancelled->load(); }));
}

} // namespace orvane
