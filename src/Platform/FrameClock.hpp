#pragma once

#include "Base/Support/Signal.hpp"

#include <functional>

namespace orvane {

// One display refresh, in seconds of the program's monotonic clock.
struct FrameTick {
    double timestamp = 0;       // when this frame began
    double targetTimestamp = 0; // when the next frame is due to be shown

    friend bool operator==(const FrameTick&, const FrameTick&) = default;
};

// A clock that ticks once per refresh of the display a window is on, on the main thread. A paused clock delivers
// nothing and costs nothing: an animation that has come to rest pauses it.
class FrameClock {
public:
    virtual ~FrameClock() = default;
    // Ticks arrive while the clock runs, for as long as the connection lives.
    [[nodiscard]] virtual Connection observe(std::function<void(const FrameTick&)> handler) = 0;
    virtual void setPaused(bool paused) = 0;
    virtual bool isPaused() const = 0;
};

} // namespace orvane
