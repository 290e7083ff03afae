#pragma once

#include "Base/Math/Point.hpp"
#include "Base/Support/Clock.hpp"
#include "Base/Support/Scheduler.hpp"
#include "Core/Feel/CrownAudioEngine.hpp"
#include "Core/Feel/HapticDriver.hpp"
#include "Core/Input/CornerThumbEvent.hpp"
#include "Core/Input/CornerThumbRecognizer.hpp"
#include "Core/Input/EdgeSide.hpp"
#include "Core/Input/EdgeSliderRecognizer.hpp"
#include "Core/Input/GlobalEventTap.hpp"
#include "Core/Input/MultitouchSupportBridge.hpp"
#include "Core/Input/RotaryEvent.hpp"
#include "Core/Input/ScrollWheelSample.hpp"
#include "Core/Input/TouchFrame.hpp"
#include "Core/Math/AdaptiveSpinCenter.hpp"
#include "Core/Math/DetentAccumulator.hpp"
#include "Core/Math/DetentStep.hpp"
#include "Core/Models/CornerThumbZone.hpp"
#include "Core/Models/DetentSensitivity.hpp"
#include "Core/Models/SpinTriggerSource.hpp"
#include "Core/Models/TriggerModifier.hpp"
#include "Platform/Platform.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <set>

namespace orvane {

// The hub of global input. Turns trackpad contact frames, the trigger modifier, modifier scrolls and typing into
// spin sessions (RotaryEvent) and Edge Slider events, and makes every detent felt and heard. Owns the contact
// source, the event tap and the feel services; the overlay, the Edge Slider controller and the settings share the
// feel services through it. At most one spin session runs at a time. Main thread only.
class SpinInputCoordinator {
public:
    using RotaryEventHandler = std::function<void(const RotaryEvent&)>;
    using EdgeEventHandler = std::function<void(const EdgeSliderRecognizer::Event&)>;

    // A wheel or playground-scroll session ends this long after its last sample.
    static constexpr double idleEndSeconds = 0.8;
    // Contacts that go this long without a frame count as lifted: a trackpad that is unplugged, a reader that
    // died or a lost final frame must never leave the pointer swallowed. Trackpads repeat frames far more often
    // than this while a finger rests.
    static constexpr double contactSilenceSeconds = 0.5;
    static constexpr double typingCooldownSeconds = 0.35;
    // Larger contacts are palms.
    static constexpr float maxFingerMajorAxis = 26;
    // A finger tracked with the modifier held must travel this far before its spin starts.
    static constexpr double minModifierSpinTravel = 0.024;
    static constexpr Point padCenter{0.5, 0.5};
    static constexpr double deadZoneRadius = 0.08;

    explicit SpinInputCoordinator(const Platform& platform);
    ~SpinInputCoordinator();
    SpinInputCoordinator(const SpinInputCoordinator&) = delete;
    SpinInputCoordinator& operator=(const SpinInputCoordinator&) = delete;

    void start();
    void stop();
    // Call whenever the input permissions may have changed.
    void refreshEventTapPermissionState();
    // Re-arms the taps and the touch monitor for the current settings (after the Ring stopped the coordinator).
    void syncHardwareMonitors();
    void syncGlobalTouchMonitor();
    // Ends the running spin session, telling its listener whether it was cancelled.
    void endActiveSessionIfNeeded(bool cancelled);
    // Forgets the finger a modifier trackpad spin was following.
    void resetModifierTrackpadTracking();

    // The feel lab's in-window spin. Points are in the lab's normalized coordinates (centre 0.5, 0.5); a point
    // needs a session begun first, a scroll begins one itself.
    void beginPlaygroundSpin(Point center);
    DetentStep ingestPlaygroundPoint(Point point, double timestamp);
    DetentStep ingestPlaygroundScroll(double units, double timestamp);
    void endPlaygroundSpin();
    // While set, the trackpads' contact frames go to the feel lab's pad, on the main thread, in place of the global
    // gestures, and the trackpads are read even while the global gestures are off. Cleared with an empty handler.
    void setPlaygroundContacts(std::function<void(const TouchFrame&)> handler);

    bool isSystemTriggersEnabled() const { return isSystemTriggersEnabled_; }
    void setSystemTriggersEnabled(bool enabled);
    bool modifierSpinEnabled() const { return modifierSpinEnabled_; }
    void setModifierSpinEnabled(bool enabled) { modifierSpinEnabled_ = enabled; }
    bool allowModifierTrackpadSpin() const { return allowModifierTrackpadSpin_; }
    void setAllowModifierTrackpadSpin(bool allow);
    bool cornerThumbSpinEnabled() const { return cornerThumbSpinEnabled_; }
    void setCornerThumbSpinEnabled(bool enabled);
    bool modifierScrollEnabled() const { return modifierScrollEnabled_; }
    void setModifierScrollEnabled(bool enabled);
    TriggerModifier triggerModifier() const { return triggerModifier_; }
    void setTriggerModifier(TriggerModifier modifier);
    CornerThumbZone cornerZone() const { return cornerZone_; }
    void setCornerZone(CornerThumbZone zone);
    DetentSensitivity sensitivity() const { return sensitivity_; }
    void setSensitivity(DetentSensitivity sensitivity);
    const std::set<EdgeSide>& edgeSliderSides() const { return edgeSliderSides_; }
    void setEdgeSliderSides(std::set<EdgeSide> sides);
    bool isRingSessionActive() const { return isRingSessionActive_; }
    void setRingSessionActive(bool active);

    RotaryEventHandler onRotaryEvent;
    EdgeEventHandler onEdgeEvent;

    MultitouchSupportBridge& multitouchBridge() { return multitouchBridge_; }
    GlobalEventTap& eventTap() { return eventTap_; }
    HapticDriver& haptics() { return haptics_; }
    CrownAudioEngine& audio() { return audio_; }
    bool isModifierCurrentlyHeld() const { return isModifierCurrentlyHeld_; }
    std::optional<double> lastTypingLockTimestamp() const { return lastTypingLockTimestamp_; }
    std::optional<SpinTriggerSource> activeSource() const { return activeSource_; }

private:
    void configureEventTap();
    void handleGlobalTouchFrame(const TouchFrame& frame);
    void handleFrameWithModifier(const TouchFrame& frame);
    void handleFrameWithoutModifier(const TouchFrame& frame);
    void processModifierTrackpadFrame(const TouchFrame& frame);
    void beginModifierTracking(const TouchPoint& finger, double timestamp);
    void handleCornerThumbEvent(const CornerThumbEvent& event);
    void handleModifierChanged(bool isActive);
    void handleModifierScroll(const ScrollWheelSample& sample);
    void scheduleWheelSessionIdleEnd(SpinTriggerSource source);
    void endEdgeSlide();
    void resetTouchState();
    void refreshPointerSuppression();
    void takeOver(SpinTriggerSource source);
    void feedback(const DetentStep& step, double timestamp);
    void send(const RotaryEvent& event);
    void sendEdge(const EdgeSliderRecognizer::Event& event);
    void noteContacts(const TouchFrame& frame);
    void checkContactSilence();
    void forgetContacts();
    // Queues fn as a main-thread task that runs only if this coordinator still exists by then.
    std::function<void(std::function<void(SpinInputCoordinator&)>)> poster();

    std::shared_ptr<Clock> clock_;
    std::shared_ptr<Scheduler> scheduler_;

    bool isSystemTriggersEnabled_ = true;
    bool modifierSpinEnabled_ = true;
    bool allowModifierTrackpadSpin_ = true;
    bool cornerThumbSpinEnabled_ = true;
    bool modifierScrollEnabled_ = true;
    TriggerModifier triggerModifier_ = TriggerModifier::fn;
    CornerThumbZone cornerZone_ = CornerThumbZone::eitherLeft;
    DetentSensitivity sensitivity_ = DetentSensitivity::medium;
    std::set<EdgeSide> edgeSliderSides_;
    bool isRingSessionActive_ = false;

    EdgeSliderRecognizer edgeRecognizer_;
    MultitouchSupportBridge multitouchBridge_;
    GlobalEventTap eventTap_;
    HapticDriver haptics_;
    CrownAudioEngine audio_;
    DetentAccumulator accumulator_;
    DetentAccumulator playgroundAccumulator_;
    AdaptiveSpinCenter modifierAdaptiveCenter_;
    AdaptiveSpinCenter playgroundAdaptiveCenter_;
    CornerThumbRecognizer cornerRecognizer_{CornerThumbZone::eitherLeft};

    std::optional<SpinTriggerSource> activeSource_;
    std::function<void(const TouchFrame&)> playgroundContacts_;
    std::optional<int> modifierTrackedFingerID_;
    double modifierTravelDistance_ = 0;
    std::optional<Point> modifierLastPoint_;
    ScopedTask mouseScrollSessionIdleTask_;
    bool isModifierCurrentlyHeld_ = false;
    std::optional<double> lastTypingLockTimestamp_;

    // Contacts are on the pad since the last frame; the watchdog ends them if frames stop coming.
    bool hasContactsOnPad_ = false;
    double lastContactFrameTime_ = 0;
    ScopedTask contactSilenceTask_;

    // Handlers held by the tap, the bridge and queued tasks check this before touching the coordinator.
    std::shared_ptr<SpinInputCoordinator*> self_;
};

} // namespace orvane
