#include "UI/Settings/Model/EaseOutMotion.hpp"

#include <algorithm>

namespace orvane {

void EaseOutMotion::moveTo(double target, double now, bool animated) {
    from_ = animated ? value(now) : target;
    to_ = target;
    start_ = now;
}

double EaseOutMotion::value(double now) const {
    if (!isMoving(now)) return to_;
    const double u = std::clamp((now - start_) / seconds_, 0.0, 1.0);
    // The same quadratic ease-out as the Ring's other eased motions.
    const double eased = 1 - (1 - u) * (1 - u);
    return from_ + (to_ - from_) * eased;
}

bool EaseOutMotion::isMoving(double now) const {
    // A nanosecond short of the end is the end: clock readings are sums of floating steps.
    constexpr double kSlack = 1e-9;
    return from_ != to_ && now - start_ < seconds_ - kSlack;
}

} // namespace orvane
