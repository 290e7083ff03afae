/*
 * Jumps a value to its target or lets the spring carry it there, clearing the step clock at the
 * end so the next move starts with dt 0.
 */
#include "UI/Settings/Model/SpringFade.hpp"

namespace orvane {

void SpringFade::moveTo(double target, bool animated) {
    if (!animated) {
        spring_.snap(target);
        lastStep_.reset();
        return;
    }
    spring_.target = target;
}

bool SpringFade::advance(double now) {
    const double dt = lastStep_ ? now - *lastStep_ : 0;
    lastStep_ = now;
    spring_.step(dt);
    if (!isMoving()) {
        spring_.snap();
        lastStep_.reset();
        return false;
    }
    return true;
}

} // namespace orvane
