#pragma once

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
    virtual ~IdleInhibitor() = default;
    // Takes a new hold shown to the system under `name`; nullptr when the system refused it.
    virtual std::unique_ptr<IdleInhibition> inhibit(const std::string& name) = 0;
};

} // namespace orvane
