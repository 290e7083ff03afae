#pragma once

#include "Base/Support/Clock.hpp"
#include "Base/Support/Scheduler.hpp"
#include "Core/Input/EventTapFastState.hpp"
#include "Core/Input/InputMonitoringPolicy.hpp"
#include "Platform/EventTap.hpp"

#include <memory>
#include <mutex>

namespace orvane {

// The program's system-wide listening. The key tap runs whenever triggers are armed and follows the trigger
// modifier and typing; the pointer tap runs only while it has a job (see EventTapFastState::wantsPointerTap), so
// ordinary pointer movement never passes through the program. Main thread.
class GlobalEventTap {
public:
    using ModifierActiveHandler = EventTapFastState::ModifierActiveHandler;
    using ModifierScrollHandler = EventTapFastState::ModifierScrollHandler;
    using TypingKeyDownHandler = EventTapFastState::TypingKeyDownHandler;

    static constexpr std::uint64_t keyTapMask =
        eventMaskBit(InputEventType::keyDown) | eventMaskBit(InputEventType::flagsChanged);
    static constexpr std::uint64_t pointerTapMask = eventMaskBit(InputEventType::mouseMoved) |
                                                    eventMaskBit(InputEventType::leftMouseDragged) |
                                                    eventMaskBit(InputEventType::scrollWheel);
    // A continuous scroll of this many points is one unit of spin, about one notch of a wheel.
    static constexpr double pointsPerScrollUnit = 18;

    GlobalEventTap(std::shared_ptr<EventTapService> service, std::shared_ptr<Clock> clock,
                   std::shared_ptr<Scheduler> scheduler);
    ~GlobalEventTap();
    GlobalEventTap(const GlobalEventTap&) = delete;
    GlobalEventTap& operator=(const GlobalEventTap&) = delete;

    // Handlers run on the main thread from inside the tap, after its lock is released.
    void start(ModifierActiveHandler onModifierActiveChanged, ModifierScrollHandler onModifierScroll,
               TypingKeyDownHandler onTypingKeyDown);
    void stop();
    void configure(TriggerModifier triggerModifier, bool modifierScrollEnabled, double typingCooldownSeconds);
    void setTrackpadSpinSuppressingPointer(bool suppressing);
    void syncSessionTapEnabled();
    // Makes the taps match the Accessibility permission; true when the key tap is installed and enabled.
    bool refreshEventTapPermissionState();

    bool canMonitorGlobalGestures() const;
    bool isHardwareEventTapActive() const { return isHardwareEventTapActive_; }
    const InputMonitoringPolicy& monitoringPolicy() const { return monitoringPolicy_; }
    bool isTriggerModifierCurrentlyActive() const;
    // The modifier flags of the last key event the tap saw (event_flags bits).
    std::uint64_t heldModifierFlags() const;
    // Whether a trigger made `at` (an input event's time) falls within the typing cool-down of the last key typed
    // before it.
    bool isTypingCoolingDown(double at) const;

private:
    bool installTapsIfPermitted();
    void tearDown();
    void reenableAfterSystemDisabled();

    TapVerdict handle(const InputEvent& event);
    TapVerdict handlePointerMotion(std::uint64_t flags);
    void handleKeyDown(const InputEvent& event, double now);
    void handleFlagsChanged(const InputEvent& event, double now);
    TapVerdict handleScroll(const InputEvent& event, double now);

    std::shared_ptr<EventTapService> service_;
    std::shared_ptr<Clock> clock_;
    std::shared_ptr<Scheduler> scheduler_;

    mutable std::mutex mutex_;
    EventTapFastState fast_;

    std::unique_ptr<EventTapPort> keyTap_;
    std::unique_ptr<EventTapPort> pointerTap_;
    InputMonitoringPolicy monitoringPolicy_;
    bool isHardwareEventTapActive_ = false;
    ScopedTask reenable_;
};

} // namespace orvane
