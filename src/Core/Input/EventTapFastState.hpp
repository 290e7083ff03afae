#pragma once

#include "Core/Input/ModifierStateTracker.hpp"
#include "Core/Input/ScrollWheelSample.hpp"
#include "Core/Input/TypingCooldownGuard.hpp"
#include "Core/Models/TriggerModifier.hpp"

#include <functional>

namespace orvane {

// What the tap callback and the main-thread side share, under the tap's lock.
struct EventTapFastState {
    using ModifierActiveHandler = std::function<void(bool isActive, double timestamp)>;
    using ModifierScrollHandler = std::function<void(const ScrollWheelSample&)>;
    using TypingKeyDownHandler = std::function<void(double timestamp)>;

    bool isEnabled = false;
    TriggerModifier triggerModifier = TriggerModifier::fn;
    bool modifierScrollEnabled = true;
    bool isTrackpadSpinSuppressingPointer = false;
    ModifierStateTracker modifierTracker;
    TypingCooldownGuard typingCooldown{TypingCooldownGuard::standardCooldownSeconds};
    ModifierActiveHandler onModifierActiveChanged;
    ModifierScrollHandler onModifierScroll;
    TypingKeyDownHandler onTypingKeyDown;

    // The pointer tap has a job: swallowing pointer motion during a trackpad spin, or turning scrolls into spin
    // input while the trigger is held.
    bool wantsPointerTap() const {
        return isEnabled && (isTrackpadSpinSuppressingPointer ||
                             (modifierScrollEnabled && modifierTracker.isActive(triggerModifier)));
    }
};

} // namespace orvane
