#include "UI/Ring/RingInputAdapter.hpp"

#include "Core/Actions/SyntheticInput.hpp"
#include "Core/Models/DetentSensitivity.hpp"
#include "Core/Ring/RingKeyPolicy.hpp"
#include "Core/Ring/RingMouseClickPolicy.hpp"
#include "Platform/ModifierKeyCodes.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvane {
namespace {

using Event = RingSession::Event;

constexpr int kLeftButton = 0;
constexpr int kRightButton = 1;
// Input is timed to the millisecond: a hold that falls short of its time by less than that has lasted it.
constexpr double kInputTimeResolution = 0.001;

bool isTapDisabledNotice(const InputEvent& event) {
    return event.type == InputEventType::tapDisabledByTimeout || event.type == InputEventType::tapDisabledByUserInput;
}

bool isModifierKey(std::int64_t keyCode) {
    return (keyCode >= modifier_key_codes::rightCommand && keyCode <= modifier_key_codes::fn) ||
           keyCode == modifier_key_codes::globe;
}

// Runs `fn` on the adapter only while it still exists.
template <class Fn>
auto guarded(const std::shared_ptr<RingInputAdapter*>& self, Fn fn) {
    return [weak = std::weak_ptr(self), fn = std::move(fn)](auto&&... args) {
        if (const auto alive = weak.lock()) fn(**alive, std::forward<decltype(args)>(args)...);
    };
}

} // namespace

RingInputAdapter::RingInputAdapter(const Platform& platform, SpinInputCoordinator& coordinator, Services services)
    : coordinator_(coordinator),
      eventTaps_(platform.eventTaps),
      input_(platform.inputCapture),
      hotkeys_(platform.hotkeys),
      workspace_(platform.workspace),
      power_(platform.powerEvents),
      screens_(platform.screens),
      clock_(platform.clock),
      scheduler_(platform.scheduler),
      media_(std::move(services.media)),
      rings_(std::move(services.rings)),
      mouseWheelAccumulator_(SpinInputCoordinator::padCenter, SpinInputCoordinator::deadZoneRadius, 15,
                             CoordinateOrientation::bottomLeftYUp),
      self_(std::make_shared<RingInputAdapter*>(this)) {
    // The feel services belong to the coordinator, which outlives the adapter.
    RingPresentation::Collaborators collaborators{
        std::shared_ptr<HapticDriver>(std::shared_ptr<void>(), &coordinator_.haptics()),
        std::shared_ptr<RingCuePlayer>(std::shared_ptr<void>(), &coordinator_.audio()), std::move(services.knobs),
        std::move(services.actions)};
    overlay_ = std::make_unique<RingOverlayController>(
        std::move(collaborators),
        RingOverlayController::Services{std::move(services.cursor), std::move(services.panels), platform.screens,
                                        platform.accessibility, platform.scheduler, platform.clock,
                                        platform.colorScheme});

    RingPresentation& model = overlay_->model();
    overlay_->onFinish = guarded(self_, [](RingInputAdapter& self) { self.endOwnership(); });
    model.onBeforeAction = guarded(self_, [](RingInputAdapter& self) { self.endOwnership(); });
    model.onRingChanged = guarded(self_, [](RingInputAdapter& self, const Ring&) { self.fillHub(); });
    model.dispatcher().setOnDispatch(guarded(self_, [](RingInputAdapter& self, const RingOutput& output) {
        if (self.onOutput) self.onOutput(output);
    }));
    if (media_) {
        media_->setOnUpdate(guarded(self_, [](RingInputAdapter& self) {
            // The Knobs that follow the player, on any Ring; the hub only on a media Ring.
            if (!self.isOpen()) return;
            self.overlay_->model().refresh("seek");
            self.overlay_->model().refresh("playbackSpeed");
            if (self.family_ == AppRingFamily::media) self.fillHub();
        }));
    }
}

RingInputAdapter::~RingInputAdapter() {
    stop();
    if (media_) media_->setOnUpdate(nullptr);
    self_.reset();
}

bool RingInputAdapter::hasPermission() const {
    const GlobalEventTap& tap = coordinator_.eventTap();
    return tap.isHardwareEventTapActive() && tap.monitoringPolicy().wantsMonitoring && eventTaps_ &&
           eventTaps_->isAccessibilityTrusted(false);
}

void RingInputAdapter::send(const Event& event) {
    RingPresentation& model = overlay_->model();
    model.send(event, model.session().generation());
}

void RingInputAdapter::cancelRing() {
    if (isOpen()) send(Event::cancel());
}

void RingInputAdapter::setStandingAside(bool aside) {
    standingAside_ = aside;
    if (!aside) return;
    fnHold_.cancel();
    cancelRing();
    // The spin session under way goes on with the borrower, who is told its end.
    engineSource_.reset();
}

// MARK: start and stop

void RingInputAdapter::start() {
    if (enabled_) return;
    enabled_ = true;
    coordinator_.setAllowModifierTrackpadSpin(false);
    coordinator_.resetModifierTrackpadTracking();
    if (coordinator_.activeSource() == SpinTriggerSource::modifierTrackpadSpin)
        coordinator_.endActiveSessionIfNeeded(false);

    if (eventTaps_) {
        // The monitor only watches: every event goes on. Unlike the Ring's own taps it must never stay off, or a
        // trigger let go while it was off would leave the Ring unable to open.
        flagsTap_ = eventTaps_->createTap(eventMaskBit(InputEventType::flagsChanged),
                                          [weak = std::weak_ptr(self_)](const InputEvent& e) {
                                              const auto self = weak.lock();
                                              if (!self) return TapVerdict::pass;
                                              if (isTapDisabledNotice(e)) {
                                                  (*self)->reenableFlagsTap_ = (*self)->scheduler_->after(
                                                      0, guarded(self, [](RingInputAdapter& adapter) {
                                                          if (adapter.flagsTap_) adapter.flagsTap_->setEnabled(true);
                                                      }));
                                              } else if (e.type == InputEventType::flagsChanged &&
                                                         !SyntheticInput::isOrvane(e.sourceUserData)) {
                                                  // The program's own posts lift a held trigger for a moment
                                                  // and put it back: the user still holds it.
                                                  (*self)->flagsChanged(e.keyCode, e.flags, e.at);
                                              }
                                              return TapVerdict::pass;
                                          });
        if (flagsTap_) flagsTap_->setEnabled(true);
    }
    if (workspace_) {
        observers_.push_back(workspace_->observe(guarded(self_, [](RingInputAdapter& self, const WorkspaceEvent& e) {
            if (e.kind == WorkspaceEvent::Kind::appActivated) self.onAppActivated(e.pid);
        })));
    }
    if (power_) {
        observers_.push_back(power_->observe(guarded(self_, [](RingInputAdapter& self, PowerEvents::Event e) {
            if (e == PowerEvents::Event::didWake) self.onWake();
        })));
    }
    if (screens_) observers_.push_back(screens_->observe(guarded(self_, [](RingInputAdapter& self) { self.onWake(); })));
    installButtonTap();
    registerHotkey();
}

void RingInputAdapter::stop() {
    const bool wasEnabled = enabled_;
    enabled_ = false;
    isClickSpinning_ = false;
    cancelRing();
    overlay_->dismiss(true);
    clearMouseUpGuard();
    swallowButtonUp_ = false;
    if (wasEnabled) {
        coordinator_.setRingSessionActive(false);
        coordinator_.setAllowModifierTrackpadSpin(true);
    }
    flagsTap_.reset();
    reenableFlagsTap_.cancel();
    observers_.clear();
    buttonTap_.reset();
    hotkeyMonitor_.reset();
    fnHold_.cancel();
    fnHeld_ = false;
    fnDownAt_.reset();
    fnTracker_.reset();
}

void RingInputAdapter::refreshPermission() {
    if (hasPermission()) {
        if (enabled_ && mouseButton_ != RingMouseButton::off) {
            if (!buttonTap_) installButtonTap();
        } else {
            buttonTap_.reset();
        }
        return;
    }
    cancelRing();
    clearMouseUpGuard();
    buttonTap_.reset();
}

void RingInputAdapter::onAppActivated(std::int32_t pid) {
    if (isOpen() && openedOver_ != 0 && pid == openedOver_) return;
    cancelRing();
}

void RingInputAdapter::onWake() {
    cancelRing();
    overlay_->dismiss(true);
    clearMouseUpGuard();
    coordinator_.refreshEventTapPermissionState();
    coordinator_.syncGlobalTouchMonitor();
    refreshPermission();
}

// MARK: opening

void RingInputAdapter::flagsChanged(std::int64_t keyCode, std::uint64_t flags, double at) {
    fnTracker_.handleFlagsChanged(keyCode, flags);
    const bool down = fnTracker_.isPhysicalFnDown && (fnTracker_.latestFlags & event_flags::secondaryFn);
    if (down == fnHeld_) return;
    fnHeld_ = down;
    fnHold_.cancel();
    ++fnPresses_;
    if (down) {
        fnDownAt_ = at;
        if (isOpen() || !triggerFnHeld() || coordinator_.eventTap().isTypingCoolingDown(at)) return;
        holdFn(input_ ? input_->pointerLocation() : std::nullopt, *fnDownAt_ + RingKeyPolicy::fnHoldDelay - now());
        return;
    }
    fnDownAt_.reset();
    if (isOpen() && openingTrigger_ == TriggerModifier::fn) send(Event::release());
}

// The Fn key went down at `fnDownAt_`, as the input times it. How long it is held is judged by the input's times
// too, once every event made by then has come: a release that reaches a busy program after the hold's time is a tap
// all the same, and a hold opens the Ring however late its press was handed over. `wait`: the rest of the hold.
void RingInputAdapter::holdFn(std::optional<Point> at, double wait) {
    fnHold_ = scheduler_->after(std::max(0.0, wait), guarded(self_, [at](RingInputAdapter& self) {
        self.fnHold_ = ScopedTask();
        self.eventTaps_->afterInputSoFar(
            guarded(self.self_, [at, press = self.fnPresses_](RingInputAdapter& adapter, double inputNow) {
                if (adapter.fnPresses_ != press || !adapter.triggerFnHeld() || !adapter.fnDownAt_) return;
                const double heldFor = inputNow - *adapter.fnDownAt_;
                if (heldFor + kInputTimeResolution < RingKeyPolicy::fnHoldDelay) {
                    adapter.holdFn(at, RingKeyPolicy::fnHoldDelay - heldFor);
                } else {
                    adapter.open(TriggerModifier::fn, at, false, inputNow);
                }
            }));
    }));
}

void RingInputAdapter::receive(const RotaryEvent& event) {
    if (!enabled_) return;
    if (!hasPermission()) {
        cancelRing();
        return;
    }
    if (event.source() == SpinTriggerSource::inWindowPlayground) return;
    RingPresentation& model = overlay_->model();
    if (const auto* started = event.as<RotaryEvent::SessionStarted>()) {
        engineSource_ = started->source;
        const bool wheel = started->source == SpinTriggerSource::modifierMouseWheel;
        openingNotch_ = false;
        if (!isOpen()) {
            open(RingKeyPolicy::openingTrigger(started->source, coordinator_.triggerModifier()), std::nullopt, false,
                 now());
            openingNotch_ = wheel && isOpen();
        }
        if (wheel && !openingNotch_) send(Event::wheelStarted());
    } else if (const auto* updated = event.as<RotaryEvent::Updated>()) {
        if (!isOpen()) return;
        if (openingNotch_ && updated->source == SpinTriggerSource::modifierMouseWheel) {
            // The notch that opened the Ring is its opening, not a turn: the hub's Knob turns from the next one on,
            // so a flick right after the opening still reaches a slice. A wheel that scrolls smoothly completes
            // that notch over several samples.
            if (updated->step.detentsDelta != 0) openingNotch_ = false;
            return;
        }
        model.receiveUpdate(updated->source, updated->step, updated->activeCenter, updated->fingerPoint);
    } else if (const auto* ended = event.as<RotaryEvent::SessionEnded>()) {
        engineSource_.reset();
        openingNotch_ = false;
        model.endInputSession(ended->source, ended->cancelled, triggerFnHeld());
    }
}

void RingInputAdapter::open(std::optional<TriggerModifier> trigger, std::optional<Point> at, bool fromHotkey,
                            double madeAt) {
    // 1–2
    if (!enabled_ || standingAside_ || isOpen() || !hasPermission()) return;
    if (RingKeyPolicy::typingVetoesOpen(coordinator_.eventTap().isTypingCoolingDown(madeAt), fromHotkey)) return;
    // 3–4
    clearMouseUpGuard();
    openingTrigger_ = trigger;
    const std::optional<Point> pointerNow = input_ ? input_->pointerLocation() : std::nullopt;
    const std::optional<Point> anchor = at ? at : pointerNow;
    if (!anchor) return; // nowhere to put it: no pointer on any screen of ours
    // 5–6
    const std::optional<RunningApp> front = workspace_ ? workspace_->frontmostApp() : std::nullopt;
    openedOver_ = front ? front->pid : 0;
    std::optional<std::string> bundleID;
    if (front && !front->bundleID.empty()) bundleID = front->bundleID;
    RingCatalog::Resolution resolution;
    if (rings_) resolution = rings_(bundleID);
    if (!enabled_) return;
    family_ = resolution.family;
    isAppRing_ = resolution.isAppRing;
    isHotkeySession_ = false;
    heldOver_ = fromHotkey && hotkey_ ? hotkey_->cgFlags() : 0;
    if (family_ == AppRingFamily::media && media_) media_->refresh();
    // What lies behind the Ring is asked for first: the answer comes while the keys are being taken.
    overlay_->prepare(*anchor, clickMode_);
    // 7. Keys and clicks are taken before the panel shows: the Ring is never on screen while they still go to the
    // app, and a key pressed the moment it shows reaches it. Only a shortcut typed with the Fn key held, too quick
    // to answer the Ring, is still the app's.
    const std::optional<double> fnHeldFor = fnHeld_ && fnDownAt_ ? std::optional(now() - *fnDownAt_) : std::nullopt;
    const double keysWait = RingKeyPolicy::keysWaitFor(trigger, fnHeldFor);
    setCapture(keysWait <= 0, !engineSource_);
    if (!overlay_->show(*anchor, clickMode_, std::move(resolution.rings), &front)) {
        setCapture(false, false);
        return;
    }
    // 8
    coordinator_.setRingSessionActive(true);
    // 9
    if (!installCapture(keysWait <= 0, !engineSource_)) {
        cancelRing();
        return;
    }
    if (keysWait > 0)
        takeKeys_ = scheduler_->after(keysWait, guarded(self_, [](RingInputAdapter& self) { self.takeKeys(); }));
    lastPointer_ = pointerNow;
    if (pointerNow) {
        const double scale = overlay_->contentScale();
        overlay_->model().movePointer((pointerNow->x - anchor->x) / scale, (anchor->y - pointerNow->y) / scale);
    }
}

void RingInputAdapter::fillHub() {
    RingPresentation& model = overlay_->model();
    // A cover asked for by an earlier fill belongs to what the hub showed then (another track, or a hub since
    // cleared): only the newest fill's cover is shown, whatever order the answers come in.
    const std::uint64_t artworkRequest = ++artworkRequest_;
    // Only an app's own first Ring shows the app: no other asks the desktop which app is in front.
    const bool showsApp = isAppRing_ && model.ringIndex().get() == 0;
    const std::optional<RunningApp> front = showsApp && workspace_ ? workspace_->frontmostApp() : std::nullopt;
    if (!front) {
        model.setHub(std::nullopt);
        return;
    }
    const std::string name = front->name.empty() ? model.ring().get().name() : front->name;
    if (family_ != AppRingFamily::media || !media_) {
        // The hub shows the app's icon above its name; the view finds the icon by the name the app gives.
        model.setHub(RingHub{nullptr, false, model.ring().get().name(), front->name, front->icon});
        return;
    }
    const MediaController::Status& status = media_->status();
    RingHub hub{nullptr, true, name, std::nullopt, {}};
    using Kind = MediaController::Status::Kind;
    switch (status.kind) {
    case Kind::unsupported:
    case Kind::needsPermission:
        hub.subtitle = "Play, skip and volume";
        break;
    case Kind::reading:
        break;
    case Kind::nothingPlaying:
        hub.subtitle = "Nothing playing";
        break;
    case Kind::playing: {
        const NowPlaying& track = status.nowPlaying;
        hub.title = track.title.empty() ? name : track.title;
        if (!track.artist.empty()) {
            hub.subtitle = track.artist;
        } else {
            hub.subtitle = track.state == NowPlaying::State::paused ? std::string("Paused") : name;
        }
        break;
    }
    }
    model.setHub(hub);
    if (status.kind != Kind::playing) return;
    const std::uint64_t generation = model.session().generation();
    media_->loadArtwork(guarded(self_, [generation, artworkRequest](RingInputAdapter& self,
                                                                    std::optional<PixelImage> image) {
        RingPresentation& model = self.overlay_->model();
        if (!image || model.session().generation() != generation || self.artworkRequest_ != artworkRequest ||
            !model.hub().get())
            return;
        RingHub withCover = *model.hub().get();
        withCover.image = std::make_shared<const PixelImage>(std::move(*image));
        model.setHub(std::move(withCover));
    }));
}

// MARK: the Ring mouse button

void RingInputAdapter::setMouseButton(RingMouseButton button) {
    if (button == mouseButton_) return;
    mouseButton_ = button;
    if (isOpen() && (mouseDownAt_ || isLatched_)) cancelRing();
    if (enabled_) installButtonTap();
}

void RingInputAdapter::installButtonTap() {
    buttonTap_.reset();
    if (!enabled_ || mouseButton_ == RingMouseButton::off || !input_ || !eventTaps_ ||
        !eventTaps_->isAccessibilityTrusted(false))
        return;
    buttonTap_ = input_->grabButton(rawValue(mouseButton_),
                                    [weak = std::weak_ptr(self_)](int, bool isDown, double at) {
                                        const auto self = weak.lock();
                                        return self && (*self)->ringButton(isDown, at);
                                    });
}

// The Ring mouse button, from its grab or through the open Ring's capture. Like a click in the Ring, a press the
// program takes keeps its release from the app, also when the Ring closes before the button goes up. How long the
// button was held is read from the times the input gives: a quick click stays one when a busy machine hands over its
// release late.
bool RingInputAdapter::ringButton(bool isDown, double at) {
    if (isDown) return handleMouseButtonDown(at);
    const bool guarded = mouseUp(rawValue(mouseButton_));
    return handleMouseButtonUp(at) || guarded;
}

bool RingInputAdapter::handleMouseButtonDown(double at) {
    if (!isOpen()) {
        open(std::nullopt, std::nullopt, false, at);
        if (!isOpen()) return false;
        mouseDownAt_ = at;
        pendingSwallowMouseUp_ = rawValue(mouseButton_);
    } else if (isLatched_) {
        pendingSwallowMouseUp_ = rawValue(mouseButton_);
        cancelRing();
    }
    swallowButtonUp_ = true;
    return true;
}

bool RingInputAdapter::handleMouseButtonUp(double at) {
    const bool swallow = swallowButtonUp_;
    swallowButtonUp_ = false;
    if (isOpen() && mouseDownAt_ && !isLatched_) {
        const double heldFor = at - *mouseDownAt_;
        mouseDownAt_.reset();
        if (RingKeyPolicy::latches(heldFor, overlay_->model().session().isTurnPinned())) {
            isLatched_ = true;
            overlay_->model().setFiresOnClick(true);
        } else {
            send(Event::release());
        }
    }
    return swallow;
}

// MARK: the toggle hot key

void RingInputAdapter::setHotkey(std::optional<KeyChord> chord) {
    if (chord == hotkey_) return;
    hotkey_ = std::move(chord);
    if (isOpen() && isHotkeySession_) cancelRing();
    registerHotkey();
}

void RingInputAdapter::registerHotkey() {
    hotkeyMonitor_.reset();
    hotkeyFailed_ = false;
    if (!enabled_ || !hotkey_) return;
    if (hotkeys_)
        hotkeyMonitor_ = HotkeyMonitor::create(*hotkeys_, *hotkey_,
                                               guarded(self_, [](RingInputAdapter& self) { self.toggleFromHotkey(); }));
    hotkeyFailed_ = !hotkeyMonitor_;
}

void RingInputAdapter::toggleFromHotkey() {
    if (isOpen()) {
        send(Event::release());
        return;
    }
    open(std::nullopt, std::nullopt, true, now());
    if (!isOpen()) return;
    isHotkeySession_ = true;
    isLatched_ = true;
    overlay_->model().setFiresOnClick(true);
}

// MARK: the capture of an open Ring

bool RingInputAdapter::installCapture(bool withKeys, bool withMouse) {
    setCapture(withKeys, withMouse);
    if (keyTap_ != withKeys || (withMouse && !mouseSessionTap_)) return false;
    if (withMouse) {
        scrollTap_ = eventTaps_ ? eventTaps_->createTap(eventMaskBit(InputEventType::scrollWheel),
                                                        [weak = std::weak_ptr(self_)](const InputEvent& e) {
                                                            const auto self = weak.lock();
                                                            return self ? (*self)->scrollTapEvent(e) : TapVerdict::pass;
                                                        })
                                : nullptr;
        if (!scrollTap_) return false;
        scrollTap_->setEnabled(true);
    }
    if (eventTaps_) {
        keyWatch_ = eventTaps_->createTap(eventMaskBit(InputEventType::keyDown),
                                          [weak = std::weak_ptr(self_)](const InputEvent& e) {
                                              const auto self = weak.lock();
                                              return self ? (*self)->keyTyped(e) : TapVerdict::pass;
                                          });
        if (keyWatch_) keyWatch_->setEnabled(true);
        pointerTap_ = eventTaps_->createTap(
            eventMaskBit(InputEventType::mouseMoved) | eventMaskBit(InputEventType::leftMouseDragged),
            [weak = std::weak_ptr(self_)](const InputEvent& e) {
                const auto self = weak.lock();
                return self ? (*self)->pointerMoved(e) : TapVerdict::pass;
            });
        if (pointerTap_) pointerTap_->setEnabled(true);
    }
    return true;
}

// The shortcut window of a Ring the Fn key opened has passed: from now on its keys are the Ring's.
void RingInputAdapter::takeKeys() {
    if (!isOpen() || keyTap_) return;
    setCapture(true, mouseSessionTap_);
    if (!keyTap_) cancelRing();
}

// Makes the grabs match what the Ring holds: one capture serves the keyboard and the mouse session.
void RingInputAdapter::setCapture(bool keys, bool mouse) {
    if (keys == keyTap_ && mouse == mouseSessionTap_) return;
    heldKeys_.clear();
    swallowedKeys_.clear();
    if ((!keys && !mouse) || !input_) {
        capture_.reset();
        keyTap_ = mouseSessionTap_ = false;
        return;
    }
    InputCapture::KeyHandler keyHandler;
    if (keys) {
        keyHandler = [weak = std::weak_ptr(self_)](const CapturedKey& key) {
            const auto self = weak.lock();
            return self && (*self)->capturedKey(key);
        };
    }
    InputCapture::ButtonHandler buttonHandler;
    if (mouse) {
        buttonHandler = [weak = std::weak_ptr(self_)](int button, bool isDown, double at) {
            const auto self = weak.lock();
            return self && (*self)->capturedButton(button, isDown, at);
        };
    }
    // Only the keys the Ring uses: everything else is typed into the app as the user types it.
    InputCapture::Capture capture = input_->capture(std::move(keyHandler), std::move(buttonHandler),
                                                    RingKeyPolicy::takenKeys(openingTrigger_, numberKeys_, heldOver_));
    capture_ = std::move(capture.release);
    keyTap_ = keys && capture.hasKeyboard;
    mouseSessionTap_ = mouse && capture.hasPointer;
    if (!keyTap_ && !mouseSessionTap_) capture_.reset();
}

bool RingInputAdapter::capturedKey(const CapturedKey& captured) {
    // Modifier keys only modify: the flags monitor follows them, and the app keeps seeing them.
    if (isModifierKey(captured.keyCode)) return false;
    if (!captured.isDown) {
        heldKeys_.erase(captured.keyCode);
        return swallowedKeys_.erase(captured.keyCode) > 0;
    }
    const bool isRepeat = !heldKeys_.insert(captured.keyCode).second;
    const bool swallow = key(captured.keyCode, captured.flags, isRepeat);
    if (swallow) {
        swallowedKeys_.insert(captured.keyCode);
    } else {
        swallowedKeys_.erase(captured.keyCode);
    }
    return swallow;
}

// What a key does to the open Ring: the hot key releases it; none when the key is no key of the Ring's.
std::optional<RingSession::Event> RingInputAdapter::keyEvent(std::int64_t keyCode, std::uint64_t flags) const {
    if (RingKeyPolicy::matches(hotkey_, keyCode, flags)) return Event::release();
    const std::optional<Event> event = RingKeyPolicy::event(keyCode, flags, openingTrigger_, true, heldOver_);
    if (!event || (std::holds_alternative<Event::Number>(event->value()) && !numberKeys_)) return std::nullopt;
    return event;
}

bool RingInputAdapter::key(std::int64_t keyCode, std::uint64_t flags, bool isRepeat) {
    if (!isOpen() || !hasPermission()) {
        cancelRing();
        return false;
    }
    const std::optional<Event> event = keyEvent(keyCode, flags);
    if (!event) {
        cancelRing();
        return false;
    }
    if (RingKeyPolicy::matches(hotkey_, keyCode, flags)) {
        if (!isRepeat) send(*event);
        return true;
    }
    if (isRepeat && !RingKeyPolicy::allowsRepeat(*event)) return true;
    send(*event);
    if (isClickSpinning_ && !overlay_->model().session().isTurnPinned()) endClickSpin();
    return true;
}

// Every key typed while the Ring is open. One of the Ring's own, once the Ring holds its keys, comes through the
// capture, and is no typing for the taps that watch after this one; any other went on to the app as typed (a
// shortcut typed with Fn held, too), and the Ring closes, as for any key it has no use for.
TapVerdict RingInputAdapter::keyTyped(const InputEvent& event) {
    if (isTapDisabledNotice(event)) {
        cancelRing();
        return TapVerdict::pass;
    }
    if (event.type != InputEventType::keyDown || SyntheticInput::isOrvane(event.sourceUserData)) return TapVerdict::pass;
    if (isOpen() && keyTap_ && keyEvent(event.keyCode, event.flags)) return TapVerdict::swallow;
    cancelRing();
    return TapVerdict::pass;
}

bool RingInputAdapter::capturedButton(int button, bool isDown, double at) {
    if (button == kLeftButton) {
        if (isDown) return handleLeftMouseDown(false);
        endClickSpin();
        return mouseUp(button);
    }
    if (button == kRightButton) return isDown ? handleRightMouseDown() : mouseUp(button);
    // The Ring mouse button itself, while the pointer is held.
    if (mouseButton_ != RingMouseButton::off && button == rawValue(mouseButton_)) return ringButton(isDown, at);
    return false;
}

bool RingInputAdapter::mouseUp(int button) {
    if (isOpen()) {
        if (pendingSwallowMouseUp_ == button) pendingSwallowMouseUp_.reset();
        return mouseSessionTap_;
    }
    if (pendingSwallowMouseUp_ == button) {
        clearMouseUpGuard();
        return true;
    }
    return false;
}

bool RingInputAdapter::handleLeftMouseDown(bool modifierHeld) {
    if (!isOpen()) return false;
    RingPresentation& model = overlay_->model();
    const bool wasPinned = model.session().isTurnPinned();
    pendingSwallowMouseUp_ = kLeftButton;
    send(RingMouseClickPolicy::event(model.pointerPosition().get() - model.anchor(),
                                     RingResolverConfiguration::canvasDiameter, wasPinned, isHotkeySession_));
    if (isOpen() && !wasPinned && model.session().isTurnPinned() && (openingTrigger_ || modifierHeld)) {
        isClickSpinning_ = true;
        coordinator_.setAllowModifierTrackpadSpin(true);
    }
    return true;
}

bool RingInputAdapter::handleRightMouseDown() {
    if (!isOpen()) return false;
    pendingSwallowMouseUp_ = kRightButton;
    cancelRing();
    return true;
}

void RingInputAdapter::endClickSpin() {
    if (!isClickSpinning_) return;
    isClickSpinning_ = false;
    coordinator_.setAllowModifierTrackpadSpin(false);
    coordinator_.resetModifierTrackpadTracking();
    if (coordinator_.activeSource() == SpinTriggerSource::modifierTrackpadSpin)
        coordinator_.endActiveSessionIfNeeded(false);
}

TapVerdict RingInputAdapter::scrollTapEvent(const InputEvent& event) {
    if (isTapDisabledNotice(event)) {
        onMouseTapDisabled();
        return TapVerdict::pass;
    }
    if (event.type != InputEventType::scrollWheel || SyntheticInput::isOrvane(event.sourceUserData))
        return TapVerdict::pass;
    const RingMouseScrollSample sample{event.scrollIsContinuous, event.scrollFixedDelta, event.scrollPointDelta,
                                       static_cast<double>(event.scrollLineDelta)};
    return handleMouseWheel(sample, now()) ? TapVerdict::swallow : TapVerdict::pass;
}

void RingInputAdapter::onMouseTapDisabled() {
    // The grab of the Ring mouse button is not a tap the system switches off; only the Ring's own taps are.
    cancelRing();
    clearMouseUpGuard();
}

bool RingInputAdapter::handleMouseWheel(const RingMouseScrollSample& sample, double at) {
    if (!isOpen()) return false;
    const std::optional<double> units = sample.units();
    if (!units) return true;
    send(Event::wheelStarted());
    RingPresentation& model = overlay_->model();
    if (!model.session().state().is<RingSession::State::Adjusting>()) return true;
    if (mouseWheelGeneration_ != model.session().generation()) {
        mouseWheelAccumulator_.reset();
        mouseWheelGeneration_ = model.session().generation();
    }
    mouseWheelAccumulator_.setDegreesPerDetent(degreesPerDetent(coordinator_.sensitivity()));
    const DetentStep step = mouseWheelAccumulator_.ingestDirectClockwiseRadians(
        *units * mouseWheelAccumulator_.degreesPerDetent() * std::numbers::pi / 180, at);
    if (step.detentsDelta != 0) {
        coordinator_.haptics().fireDetent(step.detentsDelta, at);
        coordinator_.audio().playTick(std::clamp(std::abs(step.angularVelocityRadiansPerSec) / 18, 0.0, 1.0), at);
    }
    send(Event::detents(static_cast<double>(step.detentsDelta)));
    if (model.session().state().is<RingSession::State::Adjusting>() &&
        (step.detentsDelta != 0 || step.clockwiseAngleDeltaRadians != 0))
        model.recoil(step.angularVelocityRadiansPerSec * 180 / std::numbers::pi);
    return true;
}

TapVerdict RingInputAdapter::pointerMoved(const InputEvent& event) {
    // A pointer monitor the system switched off: the Ring would stop following the pointer.
    if (isTapDisabledNotice(event)) {
        cancelRing();
        return TapVerdict::pass;
    }
    // The program's own drags (the slider Knob) move the pointer, never the Ring's marker.
    const bool isOwn = SyntheticInput::isOrvane(event.sourceUserData);
    if (!isOwn && !hasPermission()) {
        cancelRing();
        return TapVerdict::pass;
    }
    // The taps report that the pointer moved; how far is read from the pointer itself.
    const std::optional<Point> location = input_ ? input_->pointerLocation() : std::nullopt;
    if (!location) return TapVerdict::pass;
    if (lastPointer_ && !isOwn) {
        const double scale = overlay_->contentScale();
        overlay_->model().movePointer((location->x - lastPointer_->x) / scale, (lastPointer_->y - location->y) / scale);
    }
    lastPointer_ = location;
    return TapVerdict::pass;
}

void RingInputAdapter::endOwnership() {
    if (ending_) return;
    ending_ = true;
    takeKeys_.cancel();
    coordinator_.setRingSessionActive(false);
    endClickSpin();
    // The keyboard goes back at once; a mouse session kept for the guard holds the pointer alone.
    if (pendingSwallowMouseUp_ && mouseSessionTap_) {
        setCapture(false, true);
        mouseUpGuardTask_ = scheduler_->after(mouseUpGuardSeconds,
                                              guarded(self_, [](RingInputAdapter& self) { self.clearMouseUpGuard(); }));
    } else {
        // Everything is let go at once; no capture of the keyboard alone in between.
        setCapture(false, false);
        clearMouseUpGuard();
    }
    mouseDownAt_.reset();
    isLatched_ = false;
    isHotkeySession_ = false;
    heldOver_ = 0;
    keyWatch_.reset();
    pointerTap_.reset();
    lastPointer_.reset();
    openingTrigger_.reset();
    openingNotch_ = false;
    if (engineSource_) {
        const SpinTriggerSource source = *engineSource_;
        engineSource_.reset();
        if (source == SpinTriggerSource::cornerThumbSpin || source == SpinTriggerSource::modifierMouseWheel) {
            coordinator_.stop();
            if (enabled_) coordinator_.syncHardwareMonitors();
        }
    }
    ending_ = false;
}

void RingInputAdapter::clearMouseUpGuard() {
    mouseUpGuardTask_.cancel();
    pendingSwallowMouseUp_.reset();
    scrollTap_.reset();
    setCapture(keyTap_, false);
}

} // namespace orvane
