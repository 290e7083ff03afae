#pragma once

#include <cstdint>
#include <optional>

namespace orvane {

// Treats the user as typing for a short while after any key that is not a modifier, so a trigger key pressed
// between words does not open a Ring.
struct TypingCooldownGuard {
    static constexpr double standardCooldownSeconds = 0.35;

    double cooldownSeconds = standardCooldownSeconds;
    std::optional<double> lastTypingKeystrokeTimestamp; // uptime seconds

    TypingCooldownGuard() = default;
    explicit TypingCooldownGuard(double cooldown) : cooldownSeconds(cooldown) {}

    void recordKeyDown(std::int64_t keyCode, double at);
    bool isCoolingDown(double at) const;
    void reset() { lastTypingKeystrokeTimestamp.reset(); }

    static bool isModifierKeyCode(std::int64_t keyCode);

    bool operator==(const TypingCooldownGuard&) const = default;
};

} // namespace orvane
