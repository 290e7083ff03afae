#pragma once

#include "Platform/FrameClock.hpp"

namespace orvane::sim {

// A display that refreshes only when a test says so. A new clock is paused, as a freshly created display link
// waits for its first frame.
class SimFrameClock final : public FrameClock {
public:
    explicit SimFrameClock(double refreshInterval = 1.0 / 120) : refreshInterval_(refreshInterval) {}

    Connection observe(std::function<void(const FrameTick&)> handler) override {
        return signal_.connect(std::move(handler));
    }
    void setPaused(bool paused) override { paused_ = paused; }
    bool isPaused() const override { return paused_; }

    // One refresh at `timestamp`; delivered only while the clock runs. Returns whether it was delivered.
    bool refresh(double timestamp) {
        if (paused_) return false;
        signal_.emit(FrameTick{timestamp, timestamp + refreshInterval_});
        return true;
    }
    std::size_t observerCount() const { return signal_.slotCount(); }

private:
    double refreshInterval_;
    bool paused_ = true;
    Signal<FrameTick> signal_;
};

} // namespace orvane::sim
