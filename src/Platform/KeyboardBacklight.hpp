#pragma once

#include <optional>

namespace orvane {

// The built-in keyboard light's brightness in the device's own steps, 0 … maximum.
struct KeyboardBacklightLevel {
    int value = 0;
    int maximum = 0;
    bool operator==(const KeyboardBacklightLevel&) const = default;
};

// The computer's built-in keyboard light. Main thread only.
class KeyboardBacklight {
public:
    virtual ~KeyboardBacklight() = default;
    // The current level; nullopt when there is no such light (or it cannot be read).
    virtual std::optional<KeyboardBacklightLevel> level() = 0;
    // Sets the level in the device's steps; false when refused.
    virtual bool setLevel(int value) = 0;
};

} // namespace orvane
