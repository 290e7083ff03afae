#include "UI/Onboarding/Model/WelcomePageTransition.hpp"

#include "UI/Settings/Model/OrvaneMotion.hpp"

#include <algorithm>

namespace orvane {

namespace {

// A thousandth of the way: closer than any screen shows.
constexpr double kRestEpsilon = 0.001;

double clamped(double value) { return std::clamp(value, 0.0, 1.0); }

} // namespace

void WelcomePageTransition::start(bool forward, double now, bool reduceMotion) {
    direction_ = forward ? 1 : -1;
    reduced_ = reduceMotion;
    progress_ = 0;
    lastStep_ = now;
    spring_ = OrvaneMotion::smooth(0);
    spring_.target = 1;
    fade_.moveTo(0, now, false);
    fade_.moveTo(1, now, true);
    running_ = true;
}

bool WelcomePageTransition::advance(double now) {
    if (!running_) return false;
    if (reduced_) {
        progress_ = fade_.value(now);
        running_ = fade_.isMoving(now);
    } else {
        spring_.step(now - lastStep_);
        progress_ = spring_.value;
        running_ = !spring_.isResting(kRestEpsilon);
    }
    lastStep_ = now;
    if (!running_) progress_ = 1;
    return running_;
}

WelcomePageTransition::Look WelcomePageTransition::entering() const {
    if (reduced_) return {clamped(progress_), 1, 0};
    return {clamped(progress_), enteringScale + (1 - enteringScale) * progress_, shift * direction_ * (1 - progress_)};
}

WelcomePageTransition::Look WelcomePageTransition::leaving() const {
    if (reduced_) return {clamped(1 - progress_), 1, 0};
    return {clamped(1 - progress_), 1, -leavingShare * shift * direction_ * progress_};
}

} // namespace orvane
