/*
 * Rolls a changed value along a spring from 0 to 1. from_ holds the text being left, and its
 * presence is what marks a roll as running.
 */
#include "UI/Ring/RollingDigits.hpp"

#include <algorithm>

namespace orvane {

RollingDigits::RollingDigits() : progress_(response, damping, 1) {}

void RollingDigits::show(const std::optional<std::string>& text) {
    if (text == text_) return;
    if (text_ && text) {
        // A change in mid-roll restarts at 0 from the latest text; the older one drops out.
        from_ = text_;
        progress_.snap(0);
        progress_.target = 1;
    } else {
        from_.reset();
        progress_.snap(1);
    }
    text_ = text;
}

void RollingDigits::step(double dt) {
    progress_.step(dt);
    if (progress_.isResting(restEpsilon)) snap();
}

void RollingDigits::snap() {
    progress_.snap();
    from_.reset();
}

void RollingDigits::setCalm(bool calm) {
    calm_ = calm;
    if (calm) progress_.tuneCalm();
    else progress_.tune(response, damping);
}

std::optional<RollingDigits::Roll> RollingDigits::roll() const {
    if (!from_) return std::nullopt;
    return Roll{*from_, std::clamp(progress_.value, 0.0, 1.0), !calm_};
}

} // namespace orvane
