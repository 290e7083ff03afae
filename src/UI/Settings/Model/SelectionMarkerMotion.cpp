/*
 * Jumps the marker to a row or retargets its two springs, which advance() then steps on one shared
 * clock until both rest.
 */
#include "UI/Settings/Model/SelectionMarkerMotion.hpp"

#include "UI/Settings/Model/OrvaneMotion.hpp"

namespace orvane {

namespace {

// Half a hundredth of a point: closer than any screen shows.
constexpr double kRestEpsilon = 0.005;

} // namespace

void SelectionMarkerMotion::moveTo(std::optional<double> top, double height, bool reduceMotion) {
    if (!top) {
        shown_ = false;
        return;
    }
    if (!shown_ || reduceMotion) {
        top_ = OrvaneMotion::detent(*top);
        height_ = OrvaneMotion::detent(height);
        shown_ = true;
        // Forgets the last step time, so the next advance() starts with a dt of 0 instead of the
        // whole idle gap.
        lastStep_.reset();
        return;
    }
    top_.target = *top;
    height_.target = height;
}

bool SelectionMarkerMotion::advance(double now) {
    const double dt = lastStep_ ? now - *lastStep_ : 0;
    lastStep_ = now;
    if (!shown_) return false;
    top_.step(dt);
    height_.step(dt);
    // Both springs must rest before either snaps, so top and height end in the same step.
    if (isResting()) {
        top_.snap();
        height_.snap();
        lastStep_.reset();
        return false;
    }
    return true;
}

bool SelectionMarkerMotion::isResting() const {
    return top_.isResting(kRestEpsilon) && height_.isResting(kRestEpsilon);
}

} // namespace orvane
