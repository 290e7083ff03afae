#pragma once

#include <functional>

namespace orvane {

// Locks the user's session, showing the desktop's lock screen. Main thread only.
class ScreenLocker {
public:
    // False when the desktop did not take the request (no session manager, or it refused).
    using Answer = std::function<void(bool locked)>;

    virtual ~ScreenLocker() = default;
    // Asks for the lock. `answered` gets the desktop's answer on the main thread; it may come before this returns.
    // Nothing waits on the desktop meanwhile (the Action runs while the Ring may still hold the pointer).
    virtual void lock(Answer answered) = 0;
};

} // namespace orvane
