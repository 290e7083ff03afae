/*
 * Turns Knob movement into a chain of short synthetic drags. `read()` records the pointer's place
 * and sets the count to zero; each `write()` drags from where the last one ended, by the
 * difference between the new value and the one already sent.
 */
#include "Core/Knob/Workspace/SliderTarget.hpp"

#include <cmath>

namespace orvane {

double SliderTarget::step(DetentSensitivity sensitivity) {
    switch (sensitivity) {
    case DetentSensitivity::fine:
        return 2;
    case DetentSensitivity::medium:
        return 6;
    case DetentSensitivity::coarse:
        return 14;
    }
    return 6;
}

// `services_` is declared before `front_`, so it is already filled when the workspace is copied
// from it; swapping the members would break this.
SliderTarget::SliderTarget(Services services) : services_(std::move(services)), front_(services_.workspace) {}

KnobReadback SliderTarget::read(Point) {
    const auto& app = front_.capture();
    const auto pointer = services_.pointer->pointerLocation();
    if (app && pointer && app->pid != front_.workspace().ownPID() && services_.taps->isAccessibilityTrusted(false)) {
        location_ = *pointer;
        sent_ = 0;
        return KnobReadback::value(0);
    }
    return KnobReadback::unavailable("Open over a draggable control");
}

std::optional<double> SliderTarget::write(double value) {
    if (!front_.activePID() || !std::isfinite(value)) return std::nullopt;
    const OrvaneSettings settings = services_.preferences();
    const bool fine = (services_.modifiers() & event_flags::shift) != 0;
    // Going from 2 to 5 at medium sensitivity drags 18 points, or 3 with Shift held. Settings and
    // modifiers are read on each write, so a change applies from the next detent.
    const double distance = (value - sent_) * (fine ? 1 : step(settings.scrubSensitivity));
    if (distance == 0) return value;
    // Model space has y up, so a drag upwards adds to y.
    const Point end = settings.verticalScrub ? Point{location_.x, location_.y + distance}
                                             : Point{location_.x + distance, location_.y};
    // Position and sent value advance only after a successful post, so a failed drag's distance is
    // included in the next write.
    if (!services_.input->postDrag(location_, end)) return std::nullopt;
    location_ = end;
    sent_ = value;
    return value;
}

} // namespace orvane
