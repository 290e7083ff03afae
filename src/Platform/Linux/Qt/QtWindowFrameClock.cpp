#include "Platform/Linux/Qt/QtWindowFrameClock.hpp"

#include <QEvent>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace orvane::linux_platform {

QtWindowFrameClock::QtWindowFrameClock(QWindow* window, std::shared_ptr<Clock> clock)
    : QtWindowFrameClock([window = QPointer<QWindow>(window)] { return window.data(); }, std::move(clock)) {}

QtWindowFrameClock::QtWindowFrameClock(std::function<QWindow*()> window, std::shared_ptr<Clock> clock)
    : find_(std::move(window)), clock_(std::move(clock)) {
    pacer_.setSingleShot(true);
    pacer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&pacer_, &QTimer::timeout, this, [this] { tick(); });
    follow();
}

void QtWindowFrameClock::follow() {
    QWindow* current = find_();
    if (current == window_) return;
    if (window_) window_->removeEventFilter(this);
    QObject::disconnect(windowGone_);
    window_ = current;
    if (!window_) return;
    window_->installEventFilter(this);
    // An update request still pending goes with its window: the pacer then brings the next tick, on whichever
    // window there is by then.
    windowGone_ = QObject::connect(window_, &QObject::destroyed, this, [this] {
        if (paused_) return;
        const double now = clock_->now();
        pacer_.start(static_cast<int>(std::ceil(std::max(0.0, nextDue_ - now) * 1000)));
    });
}

QtWindowFrameClock::~QtWindowFrameClock() {
    if (window_) window_->removeEventFilter(this);
}

Connection QtWindowFrameClock::observe(std::function<void(const FrameTick&)> handler) {
    return signal_.connect(std::move(handler));
}

double QtWindowFrameClock::refreshInterval() const {
    const QScreen* screen = window_ ? window_->screen() : nullptr;
    const double rate = screen ? screen->refreshRate() : 0;
    return std::isfinite(rate) && rate >= 1 ? 1 / rate : 1.0 / 60;
}

void QtWindowFrameClock::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (paused) {
        pacer_.stop();
        return;
    }
    // The first frame at once, or at the next refresh when woken within a frame of the last tick: an update request
    // on a window system without frame reports is answered only after an idle wait of its own (5 ms on X).
    const double now = clock_->now();
    nextDue_ = std::max(nextDue_, now);
    pacer_.start(static_cast<int>(std::ceil((nextDue_ - now) * 1000)));
}

void QtWindowFrameClock::request() {
    // A tick's observers may have had the window replaced.
    follow();
    if (!paused_ && window_) window_->requestUpdate();
}

bool QtWindowFrameClock::eventFilter(QObject* watched, QEvent* event) {
    // The window handles its own update request too (it paints then); the clock only listens in.
    if (watched != window_ || event->type() != QEvent::UpdateRequest || paused_) return false;
    // Too early for the next refresh: the pacer ticks when it is due.
    const double now = clock_->now();
    if (now < nextDue_ - 0.001) {
        pacer_.start(static_cast<int>(std::ceil((nextDue_ - now) * 1000)));
        return false;
    }
    tick();
    return false;
}

void QtWindowFrameClock::tick() {
    if (paused_) return;
    pacer_.stop();
    follow();
    const double now = clock_->now();
    const double interval = refreshInterval();
    // Stay in step with the display; after a stall start a fresh rhythm instead of catching up.
    nextDue_ = std::max(nextDue_ + interval, now + interval / 2);
    signal_.emit(FrameTick{now, now + interval});
    request();
}

} // namespace orvane::linux_platform
