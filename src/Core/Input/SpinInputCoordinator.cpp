/*
 * Merges modifier trackpad spins, corner-thumb spins, modifier scrolls and playground input into
 * one stream of rotary events, with edge slides reported separately. At most one spin source is
 * active: takeOver ends the old session before a new one starts, and endActiveSessionIfNeeded is
 * the single place that closes one. Touch frames and tap callbacks are posted to the scheduler, so
 * they change the shared state in turn and not from inside the callback. Each step passes through
 * a detent accumulator, then to haptics and sound, then to the listener. Whatever changes the
 * active source or the edge recognizer must also call refreshPointerSuppression.
 */
#include "Core/Input/SpinInputCoordinator.hpp"

#include <utility>

namespace orvane {
namespace {

using Source = SpinTriggerSource;

// An empty source equals neither value, so no session counts as no trackpad source.
bool isTrackpadSource(std::optional<Source> source) {
    return source == Source::modifierTrackpadSpin || source == Source::cornerThumbSpin;
}

// One scroll unit turns one detent.
DetentStep ingestScroll(DetentAccumulator& accumulator, double units, double timestamp) {
    // Scaling by the current detent size cancels the sensitivity out: 2 units become the radians
    // of two detents, whether a detent is wide or narrow.
    return accumulator.ingestDirectClockwiseRadians(units * accumulator.radiansPerDetent(), timestamp);
}

DetentAccumulator makeAccumulator() {
    return {SpinInputCoordinator::padCenter, SpinInputCoordinator::deadZoneRadius,
            degreesPerDetent(DetentSensitivity::medium), CoordinateOrientation::bottomLeftYUp};
}

} // namespace

// self_ owns only a pointer to this object, not the object itself. Posted work holds a weak
// reference to it, which can no longer be locked once the coordinator has been destroyed.
SpinInputCoordinator::SpinInputCoordinator(const Platform& platform)
    : clock_(platform.clock),
      scheduler_(platform.scheduler),
      multitouchBridge_(platform.touchDevices, platform.powerEvents, platform.clock),
      eventTap_(platform.eventTaps, platform.clock, platform.scheduler),
      haptics_(platform.haptics),
      audio_(platform.audioOutput, platform.scheduler, platform.clock, 4),
      accumulator_(makeAccumulator()),
      playgroundAccumulator_(makeAccumulator()),
      self_(std::make_shared<SpinInputCoordinator*>(this)) {}

SpinInputCoordinator::~SpinInputCoordinator() = default;

// Returns a function that queues work for this object. The weak reference is locked when the task
// runs, not when it is posted, so a task that outlives the coordinator is dropped.
std::function<void(std::function<void(SpinInputCoordinator&)>)> SpinInputCoordinator::poster() {
    return [scheduler = scheduler_, weak = std::weak_ptr(self_)](std::function<void(SpinInputCoordinator&)> task) {
        scheduler->post([weak, task = std::move(task)] {
            if (const auto self = weak.lock()) task(**self);
        });
    };
}


void SpinInputCoordinator::start() { syncHardwareMonitors(); }

// Sessions end before the bridge and the tap stop. Ending them lifts pointer suppression, and
// setExclusive reaches only devices that are still in the bridge's running list.
void SpinInputCoordinator::stop() {
    mouseScrollSessionIdleTask_.cancel();
    endEdgeSlide();
    endActiveSessionIfNeeded(false);
    cornerRecognizer_.reset();
    resetModifierTrackpadTracking();
    isModifierCurrentlyHeld_ = false;
    forgetContacts();
    multitouchBridge_.stop();
    eventTap_.stop();
    audio_.sleepEngineNow();
}

void SpinInputCoordinator::refreshEventTapPermissionState() {
    eventTap_.refreshEventTapPermissionState();
    // The permission decides whether global touch frames are wanted, so the bridge is started or
    // stopped to match the refreshed state.
    syncGlobalTouchMonitor();
}

void SpinInputCoordinator::syncHardwareMonitors() {
    if (!isSystemTriggersEnabled_) {
        stop();
        return;
    }
    // The tap gets its trigger and scroll settings before it starts, so its first events are
    // already judged by them.
    configureEventTap();
    // The tap calls in from inside its callback; the work waits for its own turn on the main thread, in order with
    // the contact frames.
    const auto post = poster();
    eventTap_.start(
        [post](bool isActive, double) {
            post([isActive](SpinInputCoordinator& self) { self.handleModifierChanged(isActive); });
        },
        [post](const ScrollWheelSample& sample) {
            post([sample](SpinInputCoordinator& self) { self.handleModifierScroll(sample); });
        },
        [post](double timestamp) {
            post([timestamp](SpinInputCoordinator& self) { self.lastTypingLockTimestamp_ = timestamp; });
        });
    syncGlobalTouchMonitor();
}

void SpinInputCoordinator::syncGlobalTouchMonitor() {
    // Either reason is enough to read the pad: global triggers with permission, or a playground
    // handler. Bridge frames are moved to the main thread first, and the weak reference is checked
    // there.
    if ((isSystemTriggersEnabled_ && eventTap_.canMonitorGlobalGestures()) || playgroundContacts_) {
        if (multitouchBridge_.isRunning()) return;
        multitouchBridge_.start(MultitouchSupportBridge::onMainThread(
            scheduler_, [weak = std::weak_ptr(self_)](const TouchFrame& frame) {
                if (const auto self = weak.lock()) (*self)->handleGlobalTouchFrame(frame);
            }));
        return;
    }
    // With neither reason left, running gestures are closed before the frames stop, since no later
    // frame would end them.
    resetTouchState();
    isModifierCurrentlyHeld_ = false;
    forgetContacts();
    multitouchBridge_.stop();
}

void SpinInputCoordinator::configureEventTap() {
    eventTap_.configure(triggerModifier_, modifierScrollEnabled_, typingCooldownSeconds);
}


void SpinInputCoordinator::setSystemTriggersEnabled(bool enabled) {
    isSystemTriggersEnabled_ = enabled;
    syncHardwareMonitors();
}

void SpinInputCoordinator::setAllowModifierTrackpadSpin(bool allow) {
    allowModifierTrackpadSpin_ = allow;
    if (allow) return;
    // Tracking is dropped even when no session is active, because a finger may be followed that
    // has not yet travelled far enough to start one. Sessions of other sources go on.
    resetModifierTrackpadTracking();
    if (activeSource_ == Source::modifierTrackpadSpin) endActiveSessionIfNeeded(false);
}

void SpinInputCoordinator::setCornerThumbSpinEnabled(bool enabled) {
    // A running corner spin is not ended here; handleFrameWithoutModifier ends it on the next
    // frame that finds the setting off.
    cornerThumbSpinEnabled_ = enabled;
    cornerRecognizer_.zone = cornerZone_;
}

void SpinInputCoordinator::setModifierScrollEnabled(bool enabled) {
    modifierScrollEnabled_ = enabled;
    configureEventTap();
}

void SpinInputCoordinator::setTriggerModifier(TriggerModifier modifier) {
    triggerModifier_ = modifier;
    configureEventTap();
}

void SpinInputCoordinator::setCornerZone(CornerThumbZone zone) {
    cornerZone_ = zone;
    cornerRecognizer_.zone = zone;
}

void SpinInputCoordinator::setSensitivity(DetentSensitivity sensitivity) {
    sensitivity_ = sensitivity;
    // Both accumulators are told, so a session already running gets the new detent size as well.
    accumulator_.setDegreesPerDetent(degreesPerDetent(sensitivity));
    playgroundAccumulator_.setDegreesPerDetent(degreesPerDetent(sensitivity));
}

void SpinInputCoordinator::setEdgeSliderSides(std::set<EdgeSide> sides) {
    // Setting the same sides again must not break off a slide in progress.
    if (sides == edgeSliderSides_) return;
    edgeSliderSides_ = std::move(sides);
    // The slide is closed while the recognizer still has the sides it began with.
    endEdgeSlide();
    edgeRecognizer_.sides = edgeSliderSides_;
}

void SpinInputCoordinator::setRingSessionActive(bool active) {
    isRingSessionActive_ = active;
    // This ends a slide already under way; the check in handleFrameWithoutModifier keeps a new one
    // from starting while the ring is active.
    if (active) endEdgeSlide();
}


// Makes the given source the active one, closing any session first, even one of the same source.
// Callers set up their accumulator and send SessionStarted afterwards: closing a session resets
// the accumulator, and listeners must see the old end before the new start.
void SpinInputCoordinator::takeOver(Source source) {
    endActiveSessionIfNeeded(false);
    activeSource_ = source;
    refreshPointerSuppression();
    audio_.warmUp();
}

// Closes the active session, whatever its source, and reports it once. With none active it still
// cancels the idle check and refreshes suppression, so it can be called at any time.
void SpinInputCoordinator::endActiveSessionIfNeeded(bool cancelled) {
    mouseScrollSessionIdleTask_.cancel();
    if (!activeSource_) {
        refreshPointerSuppression();
        return;
    }
    const Source old = *activeSource_;
    // The source is cleared before SessionEnded goes out, so a listener that calls back in finds
    // no session and cannot end it a second time.
    activeSource_.reset();
    refreshPointerSuppression();
    accumulator_.reset();
    if (old == Source::inWindowPlayground) playgroundAccumulator_.reset();
    send(RotaryEvent::SessionEnded{old, cancelled});
}

void SpinInputCoordinator::endEdgeSlide() {
    // The recognizer is reset and the pointer released before the listener hears of it. If reset
    // returns Idle, sendEdge passes nothing on.
    const auto ended = edgeRecognizer_.reset();
    refreshPointerSuppression();
    sendEdge(ended);
}

void SpinInputCoordinator::resetModifierTrackpadTracking() {
    modifierTrackedFingerID_.reset();
    modifierLastPoint_.reset();
    modifierTravelDistance_ = 0;
    modifierAdaptiveCenter_.reset(padCenter);
}

void SpinInputCoordinator::resetTouchState() {
    endEdgeSlide();
    endActiveSessionIfNeeded(false);
    cornerRecognizer_.reset();
    resetModifierTrackpadTracking();
}

void SpinInputCoordinator::refreshPointerSuppression() {
    // Worked out afresh from the current state instead of being counted, so repeated calls do no
    // harm. Wheel and playground sessions leave the pointer free.
    const bool suppressing = edgeRecognizer_.isEngaged() || isTrackpadSource(activeSource_);
    eventTap_.setTrackpadSpinSuppressingPointer(suppressing);
    multitouchBridge_.setExclusive(suppressing);
}

void SpinInputCoordinator::feedback(const DetentStep& step, double timestamp) {
    // Steps that cross no detent stay silent, yet callers still send them as Updated so listeners
    // can follow the turn.
    if (step.detentsDelta == 0) return;
    haptics_.fireDetent(step.detentsDelta, timestamp);
    audio_.playTick(step.normalizedSpeed(), timestamp);
}

void SpinInputCoordinator::send(const RotaryEvent& event) {
    if (onRotaryEvent) onRotaryEvent(event);
}

void SpinInputCoordinator::sendEdge(const EdgeSliderRecognizer::Event& event) {
    if (!std::holds_alternative<EdgeSliderRecognizer::Idle>(event) && onEdgeEvent) onEdgeEvent(event);
}


// Sends one frame along a single route. The playground handler, when set, takes the frame whole;
// otherwise triggers and permission must allow it, and the modifier decides between the two frame
// handlers. Contacts are noted first, so the silence check covers playground frames too.
void SpinInputCoordinator::handleGlobalTouchFrame(const TouchFrame& frame) {
    noteContacts(frame);
    if (playgroundContacts_) {
        playgroundContacts_(frame);
        return;
    }
    if (!isSystemTriggersEnabled_ || !eventTap_.canMonitorGlobalGestures()) {
        resetTouchState();
        return;
    }
    // Asked of the tap for each frame, since the posted change of the modifier may still be
    // waiting in the queue.
    isModifierCurrentlyHeld_ = eventTap_.isTriggerModifierCurrentlyActive();
    if (isModifierCurrentlyHeld_) {
        handleFrameWithModifier(frame);
    } else {
        handleFrameWithoutModifier(frame);
    }
}

void SpinInputCoordinator::handleFrameWithModifier(const TouchFrame& frame) {
    // The held modifier outranks the edge and corner gestures: both are closed here, so neither
    // runs on beside a modifier spin.
    endEdgeSlide();
    if (activeSource_ == Source::cornerThumbSpin) endActiveSessionIfNeeded(false);
    if (cornerRecognizer_.isArmed()) cornerRecognizer_.reset();
    if (modifierSpinEnabled_ && allowModifierTrackpadSpin_) {
        processModifierTrackpadFrame(frame);
        return;
    }
    resetModifierTrackpadTracking();
    if (activeSource_ == Source::modifierTrackpadSpin) endActiveSessionIfNeeded(false);
}

void SpinInputCoordinator::handleFrameWithoutModifier(const TouchFrame& frame) {
    // A frame can show the release before handleModifierChanged runs; whichever comes first ends
    // the session, and the other finds nothing to end.
    if (activeSource_ == Source::modifierTrackpadSpin) {
        resetModifierTrackpadTracking();
        endActiveSessionIfNeeded(false);
    }
    // A slide may start with no session or beside a playground one, but not during a corner or
    // wheel session.
    const bool edgesMayRun = !edgeSliderSides_.empty() && !isRingSessionActive_ &&
                             (!activeSource_ || activeSource_ == Source::inWindowPlayground);
    if (edgesMayRun) {
        // A slide that begins takes over from the playground: SessionEnded goes out before Began
        // reaches the edge listener.
        const auto event = edgeRecognizer_.process(frame, eventTap_.isTypingCoolingDown(frame.timestamp));
        if (std::holds_alternative<EdgeSliderRecognizer::Began>(event) &&
            activeSource_ == Source::inWindowPlayground)
            endActiveSessionIfNeeded(false);
        refreshPointerSuppression();
        sendEdge(event);
        // An engaged slide keeps the frame to itself, so the same finger cannot also arm the
        // corner recognizer.
        if (edgeRecognizer_.isEngaged()) return;
    } else {
        endEdgeSlide();
    }
    if (cornerThumbSpinEnabled_) {
        handleCornerThumbEvent(cornerRecognizer_.process(frame, eventTap_.isTypingCoolingDown(frame.timestamp)));
        return;
    }
    // Reached when corner spinning was switched off during a spin.
    if (activeSource_ == Source::cornerThumbSpin) {
        cornerRecognizer_.reset();
        endActiveSessionIfNeeded(false);
    }
}

// Follows one finger from landing to lift. The first frame only records it, later frames add up
// its travel, and once that reaches minModifierSpinTravel the session starts and each frame
// becomes a step.
void SpinInputCoordinator::processModifierTrackpadFrame(const TouchFrame& frame) {
    // Resting contacts count; palms do not.
    int candidates = 0;
    const TouchPoint* onlyCandidate = nullptr;
    const TouchPoint* tracked = nullptr;
    for (const auto& touch : frame.touches) {
        // Written as a negated test so that a NaN axis is left out as well.
        if (!(touch.majorAxis <= maxFingerMajorAxis)) continue;
        ++candidates;
        onlyCandidate = &touch;
        // With no finger tracked the optional is empty and equals no id, so tracked stays null.
        if (touch.id == modifierTrackedFingerID_) tracked = &touch;
    }
    if (candidates == 0) {
        resetModifierTrackpadTracking();
        if (activeSource_ == Source::modifierTrackpadSpin) endActiveSessionIfNeeded(false);
        return;
    }
    if (!tracked) {
        // Two fingers landing together are not a spin; a lifted tracked finger hands the spin to the one left.
        if (candidates == 1) beginModifierTracking(*onlyCandidate, frame.timestamp);
        return;
    }

    const Point p = tracked->position;
    // This is the length of the path, not the distance from the start: moving 0.02 out and 0.02
    // back counts as 0.04.
    if (modifierLastPoint_) modifierTravelDistance_ += distance(*modifierLastPoint_, p);
    modifierLastPoint_ = p;
    if (activeSource_ != Source::modifierTrackpadSpin) {
        // Points below the threshold are not fed to the accumulator. If no other session has reset
        // it since the finger landed, the first step is measured from the landing point.
        if (modifierTravelDistance_ < minModifierSpinTravel) return;
        takeOver(Source::modifierTrackpadSpin);
        send(RotaryEvent::SessionStarted{Source::modifierTrackpadSpin});
    }
    const auto step = accumulator_.ingest(p, frame.timestamp);
    // The step above used the old centre; a new estimate applies from the next sample.
    if (const auto center = modifierAdaptiveCenter_.update(p)) accumulator_.recenter(*center, p);
    feedback(step, frame.timestamp);
    send(RotaryEvent::Updated{Source::modifierTrackpadSpin, step, accumulator_.center(), p});
}

// Starts following a finger, from nothing or after the tracked one lifted. The travel goes back to
// zero, but an active modifier session is not closed, so a handover sends no second
// SessionStarted.
void SpinInputCoordinator::beginModifierTracking(const TouchPoint& finger, double timestamp) {
    modifierTrackedFingerID_ = finger.id;
    modifierLastPoint_ = finger.position;
    modifierTravelDistance_ = 0;
    modifierAdaptiveCenter_.reset(padCenter);
    accumulator_.reset(padCenter);
    accumulator_.setDegreesPerDetent(degreesPerDetent(sensitivity_));
    // Records the starting angle; a running session goes on from here with this finger.
    accumulator_.ingest(finger.position, timestamp);
}

// Maps the corner recognizer's events onto the session. Armed opens it and sends the first Updated
// at once, Spinning turns it, and Ended or Cancelled closes it.
void SpinInputCoordinator::handleCornerThumbEvent(const CornerThumbEvent& event) {
    if (const auto* armed = event.as<CornerThumbEvent::Armed>()) {
        endEdgeSlide();
        takeOver(Source::cornerThumbSpin);
        // This has to follow takeOver, which resets the accumulator when it closes a session and
        // would wipe the spin centre.
        accumulator_.reset(armed->spinCenter);
        accumulator_.setDegreesPerDetent(degreesPerDetent(sensitivity_));
        // Only records the starting angle: never a detent, so no feedback.
        const auto step = accumulator_.ingest(armed->initialPoint, armed->timestamp);
        send(RotaryEvent::SessionStarted{Source::cornerThumbSpin});
        send(RotaryEvent::Updated{Source::cornerThumbSpin, step, armed->spinCenter, armed->initialPoint});
        return;
    }
    // If another source has taken over meanwhile, a late Ended or Cancelled must not close that
    // source's session.
    if (activeSource_ != Source::cornerThumbSpin) return;
    if (const auto* spinning = event.as<CornerThumbEvent::Spinning>()) {
        const auto step = accumulator_.ingest(spinning->point, spinning->timestamp);
        // The step was measured around the old centre; the new one applies from the next point,
        // though the Updated below already reports it.
        if (spinning->updatedCenter) accumulator_.recenter(*spinning->updatedCenter, spinning->point);
        feedback(step, spinning->timestamp);
        send(RotaryEvent::Updated{Source::cornerThumbSpin, step, accumulator_.center(), spinning->point});
    } else if (event.is<CornerThumbEvent::Ended>()) {
        endActiveSessionIfNeeded(false);
    } else if (event.is<CornerThumbEvent::Cancelled>()) {
        endActiveSessionIfNeeded(true);
    }
}

// A contact that never lifts (the final empty frame lost with a reader that died or a trackpad pulled out) would
// keep a spin or slide running and the pointer swallowed. While contacts are down, a check runs every
// contactSilenceSeconds; when no frame came for that long, the pad is taken as empty.
void SpinInputCoordinator::noteContacts(const TouchFrame& frame) {
    if (frame.touches.empty()) {
        forgetContacts();
        return;
    }
    lastContactFrameTime_ = clock_->now();
    // One pending check is enough: later frames only move the time it will look at.
    if (hasContactsOnPad_) return;
    hasContactsOnPad_ = true;
    contactSilenceTask_ = scheduler_->after(contactSilenceSeconds, [this] { checkContactSilence(); });
}

// Suppose the limit were 2 s, the check ran at 2.0 and the last frame came at 1.5. Then 1.5 s
// remain, and the next check runs at 3.5, which is 2 s after that frame.
void SpinInputCoordinator::checkContactSilence() {
    const double now = clock_->now();
    // A frame came meanwhile: look again when the silence would be long enough. The tolerance keeps rounding
    // from re-arming a check that is due now.
    const double remaining = lastContactFrameTime_ + contactSilenceSeconds - now;
    if (remaining > 1e-6) {
        contactSilenceTask_ = scheduler_->after(remaining, [this] { checkContactSilence(); });
        return;
    }
    // The made-up empty frame takes the normal route, so the watch is dropped and the playground
    // handler or the recognizers see the fingers lift.
    handleGlobalTouchFrame(TouchFrame{{}, now});
}

void SpinInputCoordinator::forgetContacts() {
    hasContactsOnPad_ = false;
    contactSilenceTask_.cancel();
}


void SpinInputCoordinator::handleModifierChanged(bool isActive) {
    // The change was posted, so triggers or permission may have gone by the time it runs.
    if (!isSystemTriggersEnabled_ || !eventTap_.canMonitorGlobalGestures()) return;
    isModifierCurrentlyHeld_ = isActive;
    if (isActive) {
        // Sound is made ready on the press, ahead of the first detent.
        audio_.warmUp();
        return;
    }
    resetModifierTrackpadTracking();
    // Only the two sources that depend on the modifier end with it; corner and playground sessions
    // go on.
    if (activeSource_ == Source::modifierTrackpadSpin || activeSource_ == Source::modifierMouseWheel)
        endActiveSessionIfNeeded(false);
}

void SpinInputCoordinator::handleModifierScroll(const ScrollWheelSample& sample) {
    if (!isSystemTriggersEnabled_ || !modifierScrollEnabled_ || !eventTap_.canMonitorGlobalGestures()) return;
    // A trackpad spin keeps its session: scrolls that arrive during it are dropped and do not take
    // over.
    if (isTrackpadSource(activeSource_)) return;
    if (activeSource_ != Source::modifierMouseWheel) {
        endEdgeSlide();
        takeOver(Source::modifierMouseWheel);
        // Only the first sample of a session resets the accumulator; later ones build on the turn
        // so far.
        accumulator_.reset();
        accumulator_.setDegreesPerDetent(degreesPerDetent(sensitivity_));
        send(RotaryEvent::SessionStarted{Source::modifierMouseWheel});
    }
    const auto step = ingestScroll(accumulator_, sample.signedUnits, sample.timestamp);
    feedback(step, sample.timestamp);
    send(RotaryEvent::Updated{Source::modifierMouseWheel, step, padCenter, std::nullopt});
    scheduleWheelSessionIdleEnd(Source::modifierMouseWheel);
}

// Plans a check for idleEndSeconds after the latest sample. For a modifier wheel session it
// matters when the modifier is no longer held but the session is still open; otherwise
// handleModifierChanged ends it on release. A playground session ends whenever the check finds it
// still active.
void SpinInputCoordinator::scheduleWheelSessionIdleEnd(Source source) {
    mouseScrollSessionIdleTask_ = scheduler_->after(idleEndSeconds, [this, source] {
        // Another source may have taken over since the check was planned, and its session must be
        // left alone.
        if (activeSource_ != source) return;
        // A wheel session lasts while its modifier is held; it ends on release.
        if (source == Source::modifierMouseWheel && eventTap_.isTriggerModifierCurrentlyActive()) return;
        endActiveSessionIfNeeded(false);
    });
}


// Opens a playground session around the given centre. An earlier playground session is ended
// first, so listeners get a matching end for each start.
void SpinInputCoordinator::beginPlaygroundSpin(Point center) {
    endEdgeSlide();
    takeOver(Source::inWindowPlayground);
    playgroundAccumulator_.reset(center);
    playgroundAdaptiveCenter_.reset(center);
    playgroundAccumulator_.setDegreesPerDetent(degreesPerDetent(sensitivity_));
    send(RotaryEvent::SessionStarted{Source::inWindowPlayground});
}

// Expects beginPlaygroundSpin to have been called, as it sends Updated without looking at the
// active source.
DetentStep SpinInputCoordinator::ingestPlaygroundPoint(Point point, double timestamp) {
    // A drag that follows a scroll must not be cut off by the idle check which that scroll
    // planned.
    mouseScrollSessionIdleTask_.cancel();
    const auto step = playgroundAccumulator_.ingest(point, timestamp);
    if (const auto center = playgroundAdaptiveCenter_.update(point)) playgroundAccumulator_.recenter(*center, point);
    feedback(step, timestamp);
    send(RotaryEvent::Updated{Source::inWindowPlayground, step, playgroundAccumulator_.center(), point});
    return step;
}

DetentStep SpinInputCoordinator::ingestPlaygroundScroll(double units, double timestamp) {
    // Unlike a drag, a scroll has no separate beginning, so the first one opens the session
    // itself.
    if (activeSource_ != Source::inWindowPlayground) beginPlaygroundSpin(padCenter);
    audio_.warmUp();
    const auto step = ingestScroll(playgroundAccumulator_, units, timestamp);
    feedback(step, timestamp);
    send(RotaryEvent::Updated{Source::inWindowPlayground, step, padCenter, std::nullopt});
    scheduleWheelSessionIdleEnd(Source::inWindowPlayground);
    return step;
}

void SpinInputCoordinator::setPlaygroundContacts(std::function<void(const TouchFrame&)> handler) {
    // A gesture the global recognizers were following is over once the pad takes the contacts.
    if (handler) resetTouchState();
    // Stored before the sync, which reads it to decide whether the bridge is needed. An empty
    // handler gives the frames back to the global recognizers, or stops the bridge if triggers or
    // permission are missing.
    playgroundContacts_ = std::move(handler);
    syncGlobalTouchMonitor();
}

void SpinInputCoordinator::endPlaygroundSpin() {
    // The check keeps a late call from ending a session that another source has since started.
    if (activeSource_ == Source::inWindowPlayground) endActiveSessionIfNeeded(false);
}

} // namespace orvane
