#pragma once

#include "Base/Support/Signal.hpp"
#include "Platform/FrameClock.hpp"

#include <functional>
#include <map>
#include <memory>

namespace orvane {

// The motions of one window, stepped once per frame of its frame clock. Each motion steps itself to a time and
// says whether it still moves; the clock runs only while one does, so a window at rest, or closed, costs no
// wake-ups. Main thread.
class FrameMotions {
public:
    // Steps to `now` (seconds of the frame clock's time); returns whether it still moves.
    using Motion = std::function<bool(double now)>;

    FrameMotions() = default;
    FrameMotions(const FrameMotions&) = delete;
    FrameMotions& operator=(const FrameMotions&) = delete;
    ~FrameMotions() { detach(); }

    // Frames come from `clock` from now on; it runs at once when a motion moves.
    void attach(std::shared_ptr<FrameClock> clock);
    // No more frames: the clock is paused and let go.
    void detach();
    bool isAttached() const { return clock_ != nullptr; }

    // Steps `motion` on every frame for as long as the connection lives.
    [[nodiscard]] Connection add(Motion motion);
    // A motion started moving: the clock runs until every motion rests.
    void wake();
    // Brings every motion to rest at once (a window going away) and pauses the clock.
    void settle(double now);

private:
    void tick(const FrameTick& tick);

    std::shared_ptr<FrameClock> clock_;
    Connection ticks_;
    std::shared_ptr<std::map<int, Motion>> motions_ = std::make_shared<std::map<int, Motion>>();
    int nextId_ = 0;
};

} // namespace orvane
