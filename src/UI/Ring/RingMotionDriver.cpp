#include "UI/Ring/RingMotionDriver.hpp"

#include <algorithm>

namespace orvane {

RingMotionDriver::RingMotionDriver(RingResolverConfiguration configuration)
    : fluid_(configuration), frame_(fluid_.frame()) {}

void RingMotionDriver::setReduceMotion(bool reduce) {
    if (reduce == fluid_.calm()) return;
    fluid_.setCalm(reduce);
    view_.setCalm(reduce);
    wake();
}

void RingMotionDriver::attach(const std::shared_ptr<FrameClock>& clock) {
    detach();
    clock_ = clock;
    if (clock) {
        ticks_ = clock->observe([this](const FrameTick& frameTick) { tick(frameTick); });
        clock->setPaused(isResting());
    }
    publish();
}

void RingMotionDriver::detach() {
    ticks_.disconnect();
    clock_.reset();
    lastTimestamp_.reset();
}

void RingMotionDriver::tick(const FrameTick& frameTick) {
    // The first step after attaching or resuming is one frame long, however long the clock was paused.
    const double interval =
        lastTimestamp_ ? frameTick.timestamp - *lastTimestamp_ : frameTick.targetTimestamp - frameTick.timestamp;
    lastTimestamp_ = frameTick.timestamp;
    const double dt = std::clamp(interval, minStep, maxStep);
    fluid_.step(dt);
    view_.followGroup(fluid_.group());
    const bool viewMoved = !view_.isResting();
    view_.step(dt);
    if (isResting()) {
        fluid_.snap();
        if (const auto clock = clock_.lock()) clock->setPaused(true);
        lastTimestamp_.reset();
    }
    publish(viewMoved);
}

void RingMotionDriver::wake() {
    view_.followGroup(fluid_.group());
    const auto clock = clock_.lock();
    if (clock && !isResting()) {
        if (clock->isPaused()) {
            lastTimestamp_.reset();
            clock->setPaused(false);
        }
        return;
    }
    publish();
}

} // namespace orvane
