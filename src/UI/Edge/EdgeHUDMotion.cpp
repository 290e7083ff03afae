/*
 * Moves the HUD's quantities towards their targets, one time step per call. moveTo() picks how a
 * channel moves and step() advances it; spring and ease-out both work on spring_.value, so a
 * channel can change from one to the other in mid-motion without a jump. isResting() tells the
 * caller when stepping may stop.
 */
#include "UI/Edge/EdgeHUDMotion.hpp"

#include <algorithm>
#include <cmath>

namespace orvane {
namespace {

constexpr double kRestEpsilon = 1e-3;

} // namespace

EdgeHUDAnimation EdgeHUDMotion::progressAnimation(bool reduceMotion) {
    return reduceMotion ? EdgeHUDAnimation::easeOut(0.09) : EdgeHUDAnimation::spring(0.22, 0.86);
}

void EdgeHUDMotion::Channel::moveTo(double target, const EdgeHUDAnimation& animation) {
    kind_ = animation.kind;
    switch (animation.kind) {
    case EdgeHUDAnimation::Kind::none: spring_.snap(target); break;
    case EdgeHUDAnimation::Kind::spring:
        spring_.tune(animation.response, animation.damping);
        spring_.target = target;
        break;
    case EdgeHUDAnimation::Kind::easeOut:
        // The ease-out doesn't use the velocity; clearing it keeps an old spring's speed out of a
        // later one.
        spring_.velocity = 0;
        spring_.target = target;
        from_ = spring_.value;
        elapsed_ = 0;
        duration_ = animation.response;
        break;
    }
}

void EdgeHUDMotion::Channel::step(double dt) {
    if (kind_ == EdgeHUDAnimation::Kind::easeOut) {
        elapsed_ += dt;
        const double u = duration_ > 0 ? std::clamp(elapsed_ / duration_, 0.0, 1.0) : 1;
        // Fast first, slow at the end: u = 0.5 gives 1 - 0.25 = 0.75 of the way, u = 1 the whole
        // way.
        const double eased = 1 - (1 - u) * (1 - u);
        spring_.value = from_ + (spring_.target - from_) * eased;
        return;
    }
    spring_.step(dt);
}

bool EdgeHUDMotion::Channel::isResting() const {
    if (kind_ == EdgeHUDAnimation::Kind::easeOut) return !(elapsed_ < duration_);
    return spring_.isResting(kRestEpsilon);
}

void EdgeHUDMotion::step(double dt) {
    presented_.step(dt);
    nudge_.step(dt);
    progress_.step(dt);
    value_.step(dt);
}

bool EdgeHUDMotion::isResting() const {
    return presented_.isResting() && nudge_.isResting() && progress_.isResting() && value_.isResting();
}

} // namespace orvane
