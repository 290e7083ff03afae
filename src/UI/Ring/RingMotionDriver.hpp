#pragma once

#include "Base/Support/Observable.hpp"
#include "Core/Ring/RingFluid.hpp"
#include "Platform/FrameClock.hpp"
#include "UI/Ring/RingViewMotion.hpp"

#include <memory>
#include <optional>

namespace orvane {

// Steps the Ring's spring model and the view's own motion once per display refresh and publishes the frame to the
// views, only when something changed. The frame clock runs only while something moves: at rest it is paused, so a resting or closed Ring costs
// no wake-ups.
class RingMotionDriver {
public:
    // The step is clamped to this range, so a dropped frame or a stall never becomes one huge step.
    static constexpr double minStep = 1.0 / 240;
    static constexpr double maxStep = 1.0 / 30;

    explicit RingMotionDriver(RingResolverConfiguration configuration);

    // The last published frame.
    const RingFluid::Frame& frame() const { return frame_.get(); }
    [[nodiscard]] Connection observeFrame(std::function<void(const RingFluid::Frame&)> observer) {
        return frame_.observe(std::move(observer));
    }

    // The presentation drives the model directly, then calls wake().
    RingFluid& fluid() { return fluid_; }
    const RingFluid& fluid() const { return fluid_; }
    // What the view animates itself; the presentation retargets it with every change, then calls wake(). The driver
    // tells it which Group the fluid has open.
    RingViewMotion& view() { return view_; }
    const RingViewMotion& view() const { return view_; }

    bool reduceMotion() const { return fluid_.calm(); }
    void setReduceMotion(bool reduce);

    // Takes frames from this clock (held weakly); replaces any clock attached before.
    void attach(const std::shared_ptr<FrameClock>& clock);
    void detach();
    void tick(const FrameTick& tick);
    // Jumps the fluid and the view's motion to rest, for a frame shown settled at once.
    void snap() {
        fluid_.snap();
        view_.followGroup(fluid_.group());
        view_.snap();
    }
    // After every change to the model: resumes the clock when something moves, else publishes the frame.
    void wake();

private:
    // The view's motion moves without changing the fluid's frame: its observers hear of it all the same.
    void publish(bool viewMoved = false) {
        if (!frame_.set(fluid_.frame()) && viewMoved) frame_.notify();
    }
    bool isResting() const { return fluid_.isResting() && view_.isResting(); }

    RingFluid fluid_;
    RingViewMotion view_;
    Observable<RingFluid::Frame> frame_;
    std::weak_ptr<FrameClock> clock_;
    Connection ticks_;
    std::optional<double> lastTimestamp_;
};

} // namespace orvane
