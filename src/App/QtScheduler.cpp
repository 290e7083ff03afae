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
    // Queued to this object's thread (the main thread) from any thread.
    QMetaObject::invokeMethod(this, [fn = std::move(fn)] { fn(); }, Qt::QueuedConnection);
}

TaskHandle QtScheduler::after(double seconds, std::function<void()> fn) {
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    QTimer::singleShot(milliseconds(seconds), Qt::PreciseTimer, this, [cancelled, fn = std::move(fn)] {
        if (!cancelled->exchange(true)) fn();
    });
    return TaskHandle(cancelled);
}

TaskHandle QtScheduler::every(double interval, std::function<void()> fn) {
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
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

} // namespace orvane
