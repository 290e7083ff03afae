#pragma once

#include "Base/Support/Clock.hpp"
#include "Platform/FrameClock.hpp"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>

namespace orvane::linux_platform {

// The frame clock of one window: ticks ride on the window's update requests (which follow the display where the
// window system reports frames) and are paced to the refresh rate of the window's screen, since a window system
// without frame reports answers update requests much faster than the display refreshes. A tick that waited for its
// refresh, and the first one after a pause, come from the clock's own timer rather than another update request.
class QtWindowFrameClock final : public QObject, public FrameClock {
public:
    QtWindowFrameClock(QWindow* window, std::shared_ptr<Clock> clock);
    // The clock of whichever window `window` answers with when the clock ticks: a widget's window is a new one each
    // time it is shown after giving its native resources back, and the clock moves over to it.
    QtWindowFrameClock(std::function<QWindow*()> window, std::shared_ptr<Clock> clock);
    ~QtWindowFrameClock() override;

    Connection observe(std::function<void(const FrameTick&)> handler) override;
    void setPaused(bool paused) override;
    bool isPaused() const override { return paused_; }

    // Seconds between refreshes of the window's screen (60 Hz when it does not say).
    double refreshInterval() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void request();
    void tick();
    // Moves over to the window `find_` answers with now.
    void follow();

    std::function<QWindow*()> find_;
    QPointer<QWindow> window_;
    QMetaObject::Connection windowGone_;
    std::shared_ptr<Clock> clock_;
    Signal<FrameTick> signal_;
    QTimer pacer_;
    bool paused_ = true;
    double nextDue_ = 0;
};

} // namespace orvane::linux_platform
