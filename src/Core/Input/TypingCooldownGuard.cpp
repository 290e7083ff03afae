/*
 * Remembers when a key other than a modifier last went down and tells whether a given moment still
 * falls within the cooldown after it.
 */
#include "Core/Input/TypingCooldownGuard.hpp"

#include "Platform/ModifierKeyCodes.hpp"

namespace orvane {

void TypingCooldownGuard::recordKeyDown(std::int64_t keyCode, double at) {
    if (!isModifierKeyCode(keyCode)) lastTypingKeystrokeTimestamp = at;
}

bool TypingCooldownGuard::isCoolingDown(double at) const {
    if (!lastTypingKeystrokeTimestamp) return false;
    const double elapsed = at - *lastTypingKeystrokeTimestamp;
    // A time before the keystroke does not count; with 0.35 s, exactly 0.35 is already over.
    return elapsed >= 0 && elapsed < cooldownSeconds;
}

bool TypingCooldownGuard::isModifierKeyCode(std::int64_t keyCode) {
    using namespace modifier_key_codes;
    return (keyCode >= rightCommand && keyCode <= fn) || keyCode == globe;
}

} // namespace orvane
