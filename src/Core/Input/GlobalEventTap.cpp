/*
 * Listens to keys and pointer events through two taps and sends each event through handle() to a
 * handler for its type. The handlers update fast_ under mutex_, copy out the callback they need
 * and run it once the lock is released. start() stores the callbacks and tries to install the
 * taps; a later refreshEventTapPermissionState() picks up a permission granted since. State
 * changes are followed by syncSessionTapEnabled(), which switches the pointer tap to match.
 */
#include "Core/Input/GlobalEventTap.hpp"

#include "Core/Actions/SyntheticInput.hpp"

#include <cmath>

namespace orvane {

GlobalEventTap::GlobalEventTap(std::shared_ptr<EventTapService> service, std::shared_ptr<Clock> clock,
                               std::shared_ptr<Scheduler> scheduler)
    : service_(std::move(service)), clock_(std::move(clock)), scheduler_(std::move(scheduler)) {}

// The tap callbacks capture this object, so the taps must go before its members do.
GlobalEventTap::~GlobalEventTap() { tearDown(); }

void GlobalEventTap::start(ModifierActiveHandler onModifierActiveChanged, ModifierScrollHandler onModifierScroll,
                           TypingKeyDownHandler onTypingKeyDown) {
    // Set first, because the refresh below returns at once while monitoring is not wanted.
    monitoringPolicy_.wantsMonitoring = true;
    {
        std::lock_guard lock(mutex_);
        fast_.isEnabled = true;
        fast_.onModifierActiveChanged = std::move(onModifierActiveChanged);
        fast_.onModifierScroll = std::move(onModifierScroll);
        fast_.onTypingKeyDown = std::move(onTypingKeyDown);
    }
    // Without permission no tap is installed, but the handlers stay stored, so a later refresh can
    // finish the start.
    refreshEventTapPermissionState();
}

void GlobalEventTap::stop() {
    monitoringPolicy_.wantsMonitoring = false;
    {
        std::lock_guard lock(mutex_);
        // The state is cleared before the taps are removed, so an event handled in between finds
        // isEnabled false and calls no handler. The trigger and cool-down settings are kept for
        // the next start.
        fast_.isEnabled = false;
        fast_.isTrackpadSpinSuppressingPointer = false;
        fast_.modifierTracker.reset();
        fast_.onModifierActiveChanged = nullptr;
        fast_.onModifierScroll = nullptr;
        fast_.onTypingKeyDown = nullptr;
    }
    tearDown();
}

void GlobalEventTap::configure(TriggerModifier triggerModifier, bool modifierScrollEnabled,
                               double typingCooldownSeconds) {
    {
        std::lock_guard lock(mutex_);
        fast_.triggerModifier = triggerModifier;
        fast_.modifierScrollEnabled = modifierScrollEnabled;
        fast_.typingCooldown.cooldownSeconds = typingCooldownSeconds;
    }
    // A new trigger or scroll setting can change whether the pointer tap has a job.
    syncSessionTapEnabled();
}

void GlobalEventTap::setTrackpadSpinSuppressingPointer(bool suppressing) {
    {
        std::lock_guard lock(mutex_);
        fast_.isTrackpadSpinSuppressingPointer = suppressing;
    }
    syncSessionTapEnabled();
}

// Takes mutex_ itself, and that mutex is not recursive, so callers must have released it first.
void GlobalEventTap::syncSessionTapEnabled() {
    if (!pointerTap_) return;
    bool wanted = false;
    {
        std::lock_guard lock(mutex_);
        wanted = fast_.wantsPointerTap();
    }
    // This runs after every pointer event, so the tap is switched only when its state differs.
    if (pointerTap_->isEnabled() != wanted) pointerTap_->setEnabled(wanted);
}

// Works as a repair step that can be called repeatedly: a revoked permission removes the taps, a
// disabled key tap is switched on again, and taps that are invalid or still refuse to run are torn
// down and built anew.
bool GlobalEventTap::refreshEventTapPermissionState() {
    if (!monitoringPolicy_.wantsMonitoring) return false;
    if (isHardwareEventTapActive_) {
        if (!service_->isAccessibilityTrusted(false)) {
            tearDown();
            return false;
        }
        if (keyTap_ && pointerTap_ && keyTap_->isValid() && pointerTap_->isValid()) {
            if (!keyTap_->isEnabled()) keyTap_->setEnabled(true);
            syncSessionTapEnabled();
            if (keyTap_->isEnabled()) return true;
        }
        tearDown();
    }
    return installTapsIfPermitted();
}

// Stricter than isHardwareEventTapActive(): the key tap must also be enabled at this moment, not
// merely installed.
bool GlobalEventTap::canMonitorGlobalGestures() const {
    return monitoringPolicy_.wantsMonitoring && isHardwareEventTapActive_ && keyTap_ && keyTap_->isEnabled();
}

bool GlobalEventTap::isTriggerModifierCurrentlyActive() const {
    std::lock_guard lock(mutex_);
    return fast_.modifierTracker.isActive(fast_.triggerModifier);
}

std::uint64_t GlobalEventTap::heldModifierFlags() const {
    std::lock_guard lock(mutex_);
    return fast_.modifierTracker.latestFlags;
}

bool GlobalEventTap::isTypingCoolingDown(double at) const {
    std::lock_guard lock(mutex_);
    return fast_.typingCooldown.isCoolingDown(at);
}

bool GlobalEventTap::installTapsIfPermitted() {
    if (!monitoringPolicy_.wantsMonitoring || !service_->isAccessibilityTrusted(false)) return false;

    // The taps belong to this object and are removed before it goes, so the callbacks never outlive it.
    auto callback = [this](const InputEvent& event) { return handle(event); };
    // Both taps are held in locals until both exist. If the second cannot be created, the first is
    // released on return and the members stay untouched.
    auto keyTap = service_->createTap(keyTapMask, callback);
    if (!keyTap) return false;
    auto pointerTap = service_->createTap(pointerTapMask, callback);
    if (!pointerTap) return false;

    keyTap->setEnabled(true);
    keyTap_ = std::move(keyTap);
    pointerTap_ = std::move(pointerTap);
    isHardwareEventTapActive_ = true;
    syncSessionTapEnabled();
    // The taps stay even when the system will not enable the key tap yet; the next refresh tries again.
    return keyTap_->isEnabled();
}

// Does nothing for a tap that is already gone, so stop() followed by the destructor is fine.
void GlobalEventTap::tearDown() {
    for (auto* tap : {&keyTap_, &pointerTap_}) {
        if (*tap) (*tap)->setEnabled(false);
        tap->reset();
    }
    isHardwareEventTapActive_ = false;
}

void GlobalEventTap::reenableAfterSystemDisabled() {
    // This runs as a scheduled task, so stop() may have been called or the taps removed since the
    // system disabled one.
    if (!monitoringPolicy_.wantsMonitoring || !keyTap_) return;
    keyTap_->setEnabled(true);
    // The pointer tap is not forced on: it comes back only if it still has a job.
    syncSessionTapEnabled();
}

TapVerdict GlobalEventTap::handle(const InputEvent& event) {
    switch (event.type) {
    case InputEventType::tapDisabledByTimeout:
    case InputEventType::tapDisabledByUserInput:
        // Not from inside the callback: the system may still be switching the tap off.
        reenable_ = scheduler_->after(0, [this] { reenableAfterSystemDisabled(); });
        return TapVerdict::pass;
    default:
        break;
    }
    // The program's own synthetic keys, media keys and drags go through untouched, before anything else.
    if (event.sourceUserData == SyntheticInput::marker) return TapVerdict::pass;

    switch (event.type) {
    case InputEventType::mouseMoved:
    case InputEventType::leftMouseDragged:
        return handlePointerMotion(event.flags);
    // Keys are timed when they were made, however late they reach the program: the typing cool-down runs from
    // there, and the trigger is judged against it.
    case InputEventType::keyDown:
        handleKeyDown(event, event.at);
        return TapVerdict::pass;
    case InputEventType::flagsChanged:
        handleFlagsChanged(event, event.at);
        return TapVerdict::pass;
    // A turn is timed as it is handled: notches the server stamps within one millisecond would leave the spin no
    // time between them.
    case InputEventType::scrollWheel:
        return handleScroll(event, clock_->now());
    default:
        return TapVerdict::pass;
    }
}

// Pointer events carry the modifier flags too, so the tracker is synced from them, and the pointer
// tap can then be switched off if the trigger is no longer held.
TapVerdict GlobalEventTap::handlePointerMotion(std::uint64_t flags) {
    bool suppressing = false;
    {
        std::lock_guard lock(mutex_);
        if (fast_.isEnabled) {
            fast_.modifierTracker.syncWithEventFlags(flags);
            suppressing = fast_.isTrackpadSpinSuppressingPointer;
        }
    }
    syncSessionTapEnabled();
    return suppressing ? TapVerdict::swallow : TapVerdict::pass;
}

void GlobalEventTap::handleKeyDown(const InputEvent& event, double now) {
    // Copied under the lock and called after it, so the handler may call methods here that lock
    // mutex_ without a deadlock.
    TypingKeyDownHandler handler;
    {
        std::lock_guard lock(mutex_);
        if (!fast_.isEnabled) return;
        fast_.modifierTracker.syncWithEventFlags(event.flags);
        const auto before = fast_.typingCooldown.lastTypingKeystrokeTimestamp;
        fast_.typingCooldown.recordKeyDown(event.keyCode, now);
        // A changed timestamp shows that the guard counted this key as typing; for a key it leaves
        // out, the handler stays empty and is not called.
        if (fast_.typingCooldown.lastTypingKeystrokeTimestamp != before) handler = fast_.onTypingKeyDown;
    }
    if (handler) handler(now);
}

void GlobalEventTap::handleFlagsChanged(const InputEvent& event, double now) {
    ModifierActiveHandler handler;
    bool isActive = false;
    {
        std::lock_guard lock(mutex_);
        if (fast_.isEnabled) {
            auto& tracker = fast_.modifierTracker;
            // The trigger's state is compared before and after the update, so another modifier
            // pressed while the trigger is held does not notify again.
            const bool wasActive = tracker.isActive(fast_.triggerModifier);
            tracker.handleFlagsChanged(event.keyCode, event.flags);
            isActive = tracker.isActive(fast_.triggerModifier);
            if (isActive != wasActive) handler = fast_.onModifierActiveChanged;
        }
    }
    if (handler) handler(isActive, now);
    // Pressing the trigger can switch the pointer tap on for scrolls, and releasing it can switch
    // it off.
    syncSessionTapEnabled();
}

TapVerdict GlobalEventTap::handleScroll(const InputEvent& event, double now) {
    ModifierScrollHandler handler;
    ScrollWheelSample sample;
    TapVerdict verdict = TapVerdict::pass;
    {
        std::lock_guard lock(mutex_);
        if (fast_.isEnabled) {
            fast_.modifierTracker.syncWithEventFlags(event.flags);
            // A trackpad spin takes precedence: scrolls are swallowed and give no spin input, even
            // with the trigger held.
            if (fast_.isTrackpadSpinSuppressingPointer) {
                verdict = TapVerdict::swallow;
            } else if (fast_.modifierScrollEnabled && fast_.modifierTracker.isActive(fast_.triggerModifier)) {
                // Swallowed before the amount is known, so a zero or unusable delta with the
                // trigger held does not reach other programs either.
                verdict = TapVerdict::swallow;
                double units = 0;
                if (event.scrollIsContinuous) {
                    // A continuous scroll of 36 points gives 36 / 18 = 2 units.
                    units = event.scrollPointDelta / pointsPerScrollUnit;
                } else {
                    // The fixed-point delta is preferred, and the whole-line delta serves only
                    // when it is zero.
                    units = event.scrollFixedDelta != 0 ? event.scrollFixedDelta
                                                        : static_cast<double>(event.scrollLineDelta);
                }
                // A NaN or infinite amount is dropped here and never reaches the spin.
                if (std::isfinite(units) && units != 0 && fast_.onModifierScroll) {
                    handler = fast_.onModifierScroll;
                    sample = {units, !event.scrollIsContinuous, now};
                }
            }
        }
    }
    if (handler) handler(sample);
    syncSessionTapEnabled();
    return verdict;
}

} // namespace orvane
