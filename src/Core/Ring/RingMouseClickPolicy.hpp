#pragma once

#include "Base/Math/Point.hpp"
#include "Core/Ring/RingSessionEvent.hpp"

namespace orvane {

// How a click while a Ring is open is judged: on the Ring's canvas it chooses (or commits a pinned turn); outside
// it cancels, unless the user asked outside clicks to commit a pinned turn too.
class RingMouseClickPolicy {
public:
    static RingSessionEvent event(Point pointerOffset, double canvasDiameter, bool isTurnPinned, bool commitsOutside);
};

} // namespace orvane
