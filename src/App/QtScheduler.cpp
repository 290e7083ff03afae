#include "App/QtScheduler.hpp"

#include <QMetaObject>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace orvane {
namespace {

int milliseconds(double seconds) {
    return static_cast<int>(std::lround(std::clamp(seconds, 0.0, 2'000'000.0) * 1000.0));
}

} // namespace

QtScheduler::QtScheduler(QObject* parent) : QObject(parent) {}

void QtScheduler::post(std::function<void()> fn) {
    std::uint64_t task = 0;
    {
        std::lock_guard lock(mutex_);
        if (closed_) return;
        task = nextTask_++;
        waiting_.emplace(task, std::move(fn));
    }
    // Queued to this object's thread (the main thread) from any thread.
    QMetaObject::invokeMethod(this, [this, task] { run(task); }, Qt::QueuedConnection);
}

TaskHandle QtScheduler::after(double seconds, std::function<void()> fn) {
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    std::uint64_t task = 0;
    {
        std::lock_guard lock(mutex_);
        if (closed_) return TaskHandle(std::make_shared<std::atomic<bool>>(true));
        task = nextTask_++;
        waiting_.emplace(task, [cancelled, fn = std::move(fn)] {
            if (!cancelled->exchange(true)) fn();
        });
    }
    QTimer::singleShot(milliseconds(seconds), Qt::PreciseTimer, this, [this, task] { run(task); });
    return TaskHandle(cancelled);
}

TaskHandle QtScheduler::every(double interval, std::function<void()> fn) {
    {
        std::lock_guard lock(mutex_);
        if (closed_) return TaskHandle(std::make_shared<std::atomic<bool>>(true));
    }
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    // The timer is this object's child: closing deletes it, and what the task holds with it.
    auto* timer = new QTimer(this);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(std::max(1, milliseconds(interval)));
    QObject::connect(timer, &QTimer::timeout, timer, [timer, cancelled, fn = std::move(fn)] {
        if (cancelled->load()) {
            timer->stop();
            timer->deleteLater();
            return;
        }
        fn();
    });
    timer->start();
    return TaskHandle(cancelled);
}

void QtScheduler::run(std::uint64_t task) {
    std::function<void()> fn;
    {
        std::lock_guard lock(mutex_);
        const auto found = waiting_.find(task);
        if (found == waiting_.end()) return; // dropped when the scheduler closed
        fn = std::move(found->second);
        waiting_.erase(found);
    }
    fn();
}

void QtScheduler::close() {
    decltype(waiting_) dropped;
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        dropped.swap(waiting_);
    }
    qDeleteAll(findChildren<QTimer*>(Qt::FindDirectChildrenOnly));
    // What the dropped tasks hold goes here, outside the lock: it may post on its way out.
}

} // namespace orvane
