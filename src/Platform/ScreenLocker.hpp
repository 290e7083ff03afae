#pragma once

namespace orvane {

// Locks the user's session, showing the desktop's lock screen. Main thread only.
class ScreenLocker {
public:
    virtual ~ScreenLocker() = default;
    // False when the desktop did not take the request (no session manager, or it refused).
    virtual bool lock() = 0;
};

} // namespace orvane
