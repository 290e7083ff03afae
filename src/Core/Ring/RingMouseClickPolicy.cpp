/*
 * Turns one click into a session event by testing the pointer's offset against the canvas circle.
 */
#include "Core/Ring/RingMouseClickPolicy.hpp"

#include <cmath>

namespace orvane {

RingSessionEvent RingMouseClickPolicy::event(Point pointerOffset, double canvasDiameter, bool isTurnPinned,
                                             bool commitsOutside) {
    const double distance = pointerOffset.length();
    // A non-finite length fails this test and so counts as a click outside.
    if (std::isfinite(distance) && distance <= canvasDiameter / 2)
        return isTurnPinned ? RingSessionEvent::release() : RingSessionEvent::click();
    return isTurnPinned && commitsOutside ? RingSessionEvent::release() : RingSessionEvent::cancel();
}

} // namespace orvane
