#pragma once

namespace orvane {

// Hides the system pointer while a Ring is up (the Ring draws its own marker) and brings it back. Each answers
// whether it worked. Main thread only.
class RingCursorControlling {
public:
    virtual ~RingCursorControlling() = default;
    virtual bool hideCursor() = 0;
    virtual bool showCursor() = 0;
};

} // namespace orvane
