#pragma once

#include <functional>
#include <memory>
#include <string>

namespace orvane {

// A hold that keeps the screen from blanking and the computer from idle sleep; released when destroyed.
class IdleInhibition {
public:
    virtual ~IdleInhibition() = default;
};

// Keeps the computer awake while the user is away from the keyboard. Main thread only.
class IdleInhibitor {
public:
    using Answer = std::function<void(std::unique_ptr<IdleInhibition>)>;

    virtual ~IdleInhibitor() = default;
    // Asks for a new hold shown to the system under `name`. `answered` gets it on the main thread, or nullptr when
    // the system refused; it may come before this returns. Nothing waits on the system meanwhile (a Knob asks while
    // the Ring holds the keyboard).
    virtual void inhibit(const std::string& name, Answer answered) = 0;
    // False once the system turned out to offer no way of keeping the computer awake; true while that is unknown.
    // Learned without waiting on the system.
    virtual bool isAvailable() const = 0;
};

} // namespace orvane
