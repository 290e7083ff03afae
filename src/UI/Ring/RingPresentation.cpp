#include "UI/Ring/RingPresentation.hpp"

#include "Base/Support/Overloaded.hpp"
#include "Core/Ring/RingMarkerPlacement.hpp"
#include "UI/Ring/RingViewModel.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvane {

namespace {

constexpr double kWheelSpeedInterval = 1.0 / 60;
// The hub tilt kick of a turn against the end of a Knob's range.
constexpr double kEndStopRecoil = 3;

bool isFinite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The signed step count of a wheel event: at least one step, halves rounding up.
std::int64_t wheelDetentCount(double d) {
    const auto n = std::max<std::int64_t>(std::llround(std::abs(d)), 1);
    return d < 0 ? -n : n;
}

// The wheel or detent amount of a turn event, when it is one.
std::optional<double> turnAmount(const RingSession::Event& event) {
    if (const auto* wheel = std::get_if<RingSession::Event::Wheel>(&event.value())) return wheel->detents;
    if (const auto* detents = std::get_if<RingSession::Event::Detents>(&event.value())) return detents->steps;
    return std::nullopt;
}

// How many slices open under a slot, as `Ring::slices` lists them: an available group's children or an available
// Knob's stops. Counted without listing them, which would format the value of every stop.
std::size_t sliceCountUnder(const RingSlice& slot) {
    if (slot.unavailable) return 0;
    if (const auto* children = slot.kind.asGroup()) return children->size();
    if (const auto* knob = slot.kind.asKnob()) return knob->stops().size();
    return 0;
}

} // namespace

const RingSelection& RingPresentation::selectionOf(const State& state) {
    static const RingSelection none;
    const RingSelection* selection = state.selection();
    return selection ? *selection : none;
}

const RingResolverConfiguration& RingPresentation::configuration() {
    static const RingResolverConfiguration shared(RingDeadZone::standard, 60, 150, 0.13962634, 3 * std::numbers::pi / 4);
    return shared;
}

RingPresentation::RingPresentation(Collaborators collaborators, std::shared_ptr<Scheduler> scheduler,
                                   std::shared_ptr<const Clock> clock, std::optional<double> dwellDuration,
                                   std::optional<double> fanDelay)
    : dispatcher_(std::make_shared<PreviewActionDispatcher>()),
      scheduler_(std::move(scheduler)),
      clock_(std::move(clock)),
      session_(dispatcher_, configuration(), dwellDuration, fanDelay, clock_),
      feel_(std::move(collaborators)),
      motion_(configuration()),
      ring_(Ring::everyday()),
      ringChoices_(std::vector<Ring>{Ring::everyday()}) {
    session_.setPressableKnobIDs(feel_.knobs ? feel_.knobs->pressableIDs() : std::set<std::string>{"volume"});
}

void RingPresentation::begin(std::vector<Ring> rings, Point anchor, const std::optional<RunningApp>* front) {
    if (rings.empty()) rings.push_back(Ring::everyday());
    ringChoices_.set(std::move(rings));
    ringIndex_.set(0);
    hub_.set(std::nullopt);
    anchor_ = anchor;
    closingWithFire_.set(false);
    open(ringChoices_.get().front(), front);
}

void RingPresentation::open(Ring ring, const std::optional<RunningApp>* front) {
    fanTask_.cancel();
    dwellTask_.cancel();
    hoverSelection_.reset();
    pointerPosition_.set(anchor_);
    isHoverSuspended = false;
    lastWheelTime_.reset();

    if (feel_.actions) ring = front ? feel_.actions->liveOver(ring, *front) : feel_.actions->live(ring);
    if (feel_.knobs) ring = feel_.knobs->live(ring, anchor_);
    ring_.set(ring);
    if (feel_.knobs) session_.setPressableKnobIDs(feel_.knobs->pressableIDs());

    session_.begin(ring, anchor_);
    displayState_.set(session_.state());
    isTurning_.set(false);
    isVisible_.set(true);
    // The sound output wakes once the Ring is on screen: its exchange with the sound server's thread is no part of
    // the opening, and the first sound is wanted only after the Ring has shown.
    if (feel_.audio) audioWarmUp_ = scheduler_->after(0, [this] { feel_.audio->warmUp(); });

    std::size_t pool = 0;
    for (const RingSlice& slot : ring.slots()) pool = std::max(pool, sliceCountUnder(slot));
    motion_.fluid().open(static_cast<int>(pool));
    applyFluidInput();
    // A Ring that opens shows its own state at once, never the last Ring's fading out: a fresh view motion shows
    // every look as the state has it. It learns where they stand once the Ring is on screen, so that the changes
    // after ease from there: reading the whole view for it is no part of the opening.
    motion_.view() = RingViewMotion();
    motion_.view().setCalm(motion_.reduceMotion());
    motion_.wake();
    viewTargets_ = scheduler_->after(0, [this] { wakeMotion(); });
    if (onRingChanged) onRingChanged(ring);
}

void RingPresentation::switchRing() {
    const auto count = static_cast<int>(ringChoices_.get().size());
    if (count < 2) return;
    if (feel_.knobs) {
        const auto* adjusting = session_.state().as<State::Adjusting>();
        if (adjusting && session_.isTurnPinned()) {
            if (!feel_.knobs->commit(adjusting->knob)) {
                sendNow(Event::cancel());
                return;
            }
        } else {
            feel_.knobs->rollbackAll();
        }
    }
    ringIndex_.set((ringIndex_.get() + 1) % count);
    open(ringChoices_.get()[static_cast<std::size_t>(ringIndex_.get())]);
    if (feel_.haptics) feel_.haptics->fireDetent(1, now());
    if (feel_.audio) feel_.audio->play(RingSoundCue::open, now());
}

void RingPresentation::refresh(const std::string& knobID) {
    if (!session_.state().isLive() || !feel_.knobs) return;
    Ring ring = feel_.knobs->refresh(ring_.get(), ringChoices_.get()[static_cast<std::size_t>(ringIndex_.get())],
                                     knobID, anchor_);
    if (feel_.actions) ring = feel_.actions->refreshActions(ring);
    ring_.set(ring);
    session_.setPressableKnobIDs(feel_.knobs->pressableIDs());
    session_.replaceRing(std::move(ring));
    displayState_.set(session_.state());
    applyFluidInput();
    wakeMotion();
    scheduleDwell();
    scheduleFan();
}

void RingPresentation::receiveUpdate(SpinTriggerSource source, const DetentStep& step, Point activeCenter,
                                     std::optional<Point> fingerPoint) {
    if (source == SpinTriggerSource::inWindowPlayground || !session_.state().isLive()) return;
    if (source == SpinTriggerSource::cornerThumbSpin) {
        if (!fingerPoint || !isFinite(*fingerPoint) || !isFinite(activeCenter)) return;
        const double reach = 4 * configuration().outerRadius();
        sendNow(Event::move(anchor_ + reach * (*fingerPoint - activeCenter)));
    }
    if (source == SpinTriggerSource::modifierMouseWheel)
        sendNow(Event::wheelStarted());
    else
        sendNow(Event::spin(step.clockwiseAngleDeltaRadians));
    sendNow(Event::detents(static_cast<double>(step.detentsDelta)));
    if (session_.state().is<State::Adjusting>() && (step.detentsDelta != 0 || step.clockwiseAngleDeltaRadians != 0))
        recoil(step.angularVelocityRadiansPerSec * 180 / std::numbers::pi);
}

void RingPresentation::endInputSession(SpinTriggerSource source, bool cancelled, bool fnHeld) {
    if (source == SpinTriggerSource::inWindowPlayground) return;
    if (cancelled) {
        sendNow(Event::cancel());
        return;
    }
    // With Fn still down the Fn release ends the Ring, except for the corner thumb, which Fn never opened.
    if (fnHeld && source != SpinTriggerSource::cornerThumbSpin) return;
    sendNow(Event::release());
}

void RingPresentation::movePointer(double deltaX, double deltaY) {
    if (!session_.state().isLive()) return;
    if (!std::isfinite(deltaX) || !std::isfinite(deltaY)) {
        sendNow(Event::cancel());
        return;
    }
    if (deltaX == 0 && deltaY == 0) return;
    const Point p = pointerPosition_.get();
    sendNow(Event::move(p.x + deltaX, p.y - deltaY));
}

void RingPresentation::recoil(double velocity) {
    if (!std::isfinite(velocity)) return;
    const double x = std::clamp(velocity / 240, -3.0, 3.0);
    if (x == 0) return;
    motion_.fluid().recoil(x);
    wakeMotion();
}

void RingPresentation::discardLiveContent() {
    if (isVisible_.get()) return;
    if (!feel_.actions) return;
    feel_.actions->endSession();
    ring_.set(ringChoices_.get()[static_cast<std::size_t>(ringIndex_.get())]);
}

std::optional<std::string> RingPresentation::nextRingName() const {
    const auto& choices = ringChoices_.get();
    if (choices.size() < 2) return std::nullopt;
    return choices[static_cast<std::size_t>(ringIndex_.get() + 1) % choices.size()].name();
}

RingFluid::Frame RingPresentation::openingFrame(double step) const {
    RingFluid fluid = motion_.fluid();
    fluid.open(0); // the first frame has no fan, so the size of the droplet pool does not show
    fluid.apply(RingFluid::Input{});
    fluid.step(std::clamp(step, RingMotionDriver::minStep, RingMotionDriver::maxStep));
    return fluid.frame();
}

std::optional<Point> RingPresentation::flickMarkerOffset() const {
    if (!isVisible_.get()) return std::nullopt;
    return RingMarkerPlacement::offset(anchor_, pointerPosition_.get(), configuration());
}

void RingPresentation::send(const Event& event, std::uint64_t generation) {
    if (std::holds_alternative<Event::NextRing>(event.value())) {
        if (generation == session_.generation() && session_.state().isLive()) switchRing();
        return;
    }

    // 1–3: what was there before, and what a fire would show.
    const State previous = session_.state();
    const RingSelection previousSelection = selectionOf(previous);
    const std::size_t outputCount = dispatcher_->outputs().size();
    const std::optional<int> previousFan = session_.openFan();
    RingSelection fireSelection = previousSelection;
    if (const auto* number = std::get_if<Event::Number>(&event.value());
        number && number->number >= 1 && number->number <= 8 && !previous.is<State::Adjusting>())
        fireSelection.focused = number->number - 1;
    std::optional<RingKnob> previousKnob;
    if (const RingKnob* knob = previous.knob())
        previousKnob = *knob;
    else if (previousSelection.path.empty() && !previousSelection.focused &&
             (previous.is<State::Selecting>() || !previous.isLive()))
        previousKnob = ring_.get().centerKnob();

    // 4–5
    session_.handle(event, generation);
    if (generation != session_.generation()) return;
    const State next = session_.state();

    // 6
    if (const auto* move = std::get_if<Event::Move>(&event.value()); move && isFinite(move->point) && next.isLive())
        pointerPosition_.set(move->point);

    // 7–8
    const std::vector<RingOutput> outputs(dispatcher_->outputs().begin() + static_cast<std::ptrdiff_t>(outputCount),
                                          dispatcher_->outputs().end());
    const bool refused = syncKnobs(previous, next, outputs);
    if (refused && next.isLive()) {
        sendNow(Event::cancel());
        return;
    }

    // 9–10: end stops and the feel of key wheel steps.
    const auto* adjusting = next.as<State::Adjusting>();
    const std::optional<double> turn = turnAmount(event);
    bool endStop = false;
    if (!refused && adjusting && turn && std::isfinite(*turn) && *turn != 0) {
        const RingKnob& knob = adjusting->knob;
        const bool atUpper = knob.value() >= knob.range().upper && *turn > 0;
        const bool atLower = knob.value() <= knob.range().lower && *turn < 0;
        const bool unmoved = previousKnob && previousKnob->id() == knob.id() && previousKnob->value() == knob.value();
        if ((atUpper || atLower) && unmoved) {
            endStop = true;
            if (feel_.haptics) feel_.haptics->fireEndStop(now());
            motion_.fluid().recoil(atUpper ? kEndStopRecoil : -kEndStopRecoil); // a calm fluid takes no kick
            wakeMotion();
        }
    }
    if (const auto* wheel = std::get_if<Event::Wheel>(&event.value());
        !refused && wheel && std::isfinite(wheel->detents) && wheel->detents != 0 && adjusting) {
        const double t = now();
        const double dt = t - lastWheelTime_.value_or(t - kWheelSpeedInterval);
        lastWheelTime_ = t;
        recoil(wheel->detents * 6 / std::max(dt, 1.0 / 120));
        if (!endStop) {
            if (feel_.haptics) feel_.haptics->fireDetent(wheelDetentCount(wheel->detents), t);
            if (feel_.audio) feel_.audio->playTick(0.35, t);
        }
    }

    // 11: the shown state and the focus detent.
    const RingSelection nextSelection = selectionOf(next);
    const bool selectionChanged = nextSelection != previousSelection;
    if (next.isLive()) {
        displayState_.set(next);
        if (selectionChanged && nextSelection.focused && feel_.haptics) feel_.haptics->fireDetent(1, now());
    }

    // 12: sounds.
    const RingOutput* last = outputs.empty() ? nullptr : &outputs.back();
    const bool fired = !refused && last && !last->as<RingOutput::Cancelled>();
    if (!fired) {
        if (focusSounds && next.isLive() && feel_.audio) {
            const bool fanOpened = session_.openFan() && session_.openFan() != previousFan;
            if (fanOpened)
                feel_.audio->play(RingSoundCue::open, now());
            else if (selectionChanged && nextSelection.focused)
                feel_.audio->play(RingSoundCue::focus, now());
        }
    } else if (fireSounds && feel_.audio) {
        feel_.audio->play(RingSoundCue::fire, now());
    }

    // 13: the fire.
    std::optional<int> fireSlot;
    std::optional<int> fireChild;
    if (fired) {
        if (last->as<RingOutput::Action>()) displayState_.set(State::selecting(fireSelection));
        closingWithFire_.set(true);
        if (feel_.haptics) feel_.haptics->fireModeSwitchBump();
        if (!fireSelection.path.empty()) {
            fireSlot = fireSelection.path.front();
            fireChild = fireSelection.focused;
        } else {
            fireSlot = fireSelection.focused;
        }
    }

    // 14
    if (displayState_.get().is<State::Adjusting>()) {
        if (next.isLive()) isTurning_.set(session_.isTurnPinned());
    } else {
        isTurning_.set(false);
    }

    // 15–17: the spring model.
    applyFluidInput();
    if (fired) motion_.fluid().fire(fireSlot, fireChild);
    const bool ended = !next.isLive() && previous.isLive();
    if (ended) motion_.fluid().close(closingWithFire_.get());
    wakeMotion();

    // 18
    if (ended) {
        isVisible_.set(false);
        cancelTimers();
        if (onFinish) onFinish();
    } else if (next.isLive()) {
        // A closed Ring has nothing to dwell on or fan out: its session keeps the last rest it saw, which would
        // re-arm a tick that finds nothing to do, at once, for ever.
        scheduleDwell();
        scheduleFan();
    }
}

bool RingPresentation::syncKnobs(const State& previous, const State& next, const std::vector<RingOutput>& outputs) {
    bool failed = false;
    for (const RingOutput& output : outputs) {
        const auto* action = output.as<RingOutput::Action>();
        if (!action) continue;
        if (feel_.knobs) feel_.knobs->rollbackAll();
        if (onBeforeAction) onBeforeAction();
        if (feel_.actions && feel_.actions->perform(action->action).isFailed()) failed = true;
    }
    if (!feel_.knobs) return failed;
    KnobController& knobs = *feel_.knobs;
    for (const RingOutput& output : outputs) {
        std::visit(Overloaded{
                       [&](const RingOutput::KnobCommitted& o) { failed = !knobs.commit(o.knob) || failed; },
                       [&](const RingOutput::KnobPressed& o) {
                           if (knobs.commit(o.knob))
                               knobs.press(o.knob);
                           else
                               failed = true;
                       },
                       [&](const RingOutput::Cancelled&) { knobs.rollbackAll(); },
                       [](const RingOutput::Action&) {},
                   },
                   output.value());
    }
    if (failed) return true;
    const auto* turning = next.as<State::Adjusting>();
    if (turning && session_.isTurnPinned() && !knobs.preview(turning->knob)) return true;
    if (const auto* turned = previous.as<State::Adjusting>(); turned && !(turning && turning->knob.id() == turned->knob.id()))
        knobs.rollback(turned->knob.id());
    return false;
}

void RingPresentation::scheduleDwell() {
    const auto* preview = session_.state().as<State::KnobPreview>();
    const std::optional<double> dwell = session_.dwellDuration();
    if (isHoverSuspended || !preview || !dwell) {
        dwellTask_.cancel();
        hoverSelection_.reset();
        return;
    }
    if (hoverSelection_ == preview->selection) return;
    hoverSelection_ = preview->selection;
    const std::uint64_t generation = session_.generation();
    dwellTask_ = scheduler_->after(*dwell, [this, generation] { send(Event::tick(), generation); });
}

void RingPresentation::scheduleFan() {
    const std::optional<double> deadline = session_.pendingFanDeadline();
    if (!deadline) {
        fanTask_.cancel();
        return;
    }
    if (fanTask_.isActive()) return;
    const std::uint64_t generation = session_.generation();
    fanTask_ = scheduler_->after(std::max(*deadline - now(), 0.0), [this, generation] {
        fanTask_ = ScopedTask();
        send(Event::tick(), generation);
    });
}

void RingPresentation::cancelTimers() {
    dwellTask_.cancel();
    fanTask_.cancel();
    audioWarmUp_.cancel();
    viewTargets_.cancel();
    hoverSelection_.reset();
}

RingFluid::Input RingPresentation::fluidInput() const {
    RingFluid::Input input;
    input.pointer = pointerPosition_.get() - anchor_;
    const RingSelection& selection = selectionOf(displayState_.get());
    input.focus = selection.path.empty() ? selection.focused : std::optional<int>(selection.path.front());
    if (const std::optional<int> fan = session_.openFan(); fan && !isTurning_.get()) {
        const auto children = ring_.get().slices({*fan});
        if (!children.empty()) {
            input.group = RingFluid::Input::Group{
                *fan, static_cast<int>(children.size()),
                selection.path.empty() ? std::nullopt : selection.focused};
        }
    }
    input.isAdjusting = isTurning_.get();
    return input;
}

void RingPresentation::setHub(std::optional<RingHub> hub) {
    hub_.set(std::move(hub));
    // The veil over the hub's artwork eases from what the view shows with this hub.
    wakeMotion();
}

void RingPresentation::wakeMotion() {
    motion_.view().retarget(RingViewModel::targets(*this));
    motion_.wake();
}

void RingPresentation::applyFluidInput() {
    const RingFluid::Input input = fluidInput();
    if (isFinite(input.pointer)) motion_.fluid().apply(input);
}

} // namespace orvane
