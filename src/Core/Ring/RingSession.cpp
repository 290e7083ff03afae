/*
 * Runs one Ring at a time as a state machine: idle, selecting a slice, previewing a Knob, or
 * adjusting it. handle() drops events of other generations and apply() routes the rest; moves go
 * through resolvePointer() to present(), which picks the selecting or preview state, while
 * engageKnob() starts a turn. A turn is pinned once the user commits to it; an unpinned one is
 * cancelled on release. finish() is the single way out: it goes idle, then dispatches the output.
 * While the pointer rests, dwell and fan delays need tick events, which the owner can time from
 * the pending deadlines.
 */
#include "Core/Ring/RingSession.hpp"

#include "Base/Support/Overloaded.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace orvane {
namespace {

// Spin the finger must travel before a previewed Knob engages, so a resting finger does not grab it.
constexpr double spinEngageAngle = std::numbers::pi / 12;
// How far the pointer may drift while resting on a fan slot before the rest starts over.
constexpr double fanRestDrift = 6.0;

void checkDelay(std::optional<double> seconds) {
    // An absent delay passes: no dwell for one, no waiting before fans for the other.
    if (seconds && !(std::isfinite(*seconds) && *seconds >= 0))
        throw std::invalid_argument("Ring session delays must be finite and not negative");
}

// The slot is the open fan's parent when there is a path, since focused then counts children.
std::optional<int> slotOf(const RingSelection& selection) {
    if (!selection.path.empty()) return selection.path.front();
    return selection.focused;
}

} // namespace

RingSession::RingSession(std::shared_ptr<RingActionDispatcher> dispatcher, RingResolver::Configuration configuration,
                         std::optional<double> dwellDuration, std::optional<double> fanDelay,
                         std::shared_ptr<const Clock> clock)
    : dwellDuration_(dwellDuration),
      dispatcher_(std::move(dispatcher)),
      clock_(std::move(clock)),
      resolver_(configuration),
      fanDelay_(fanDelay) {
    checkDelay(dwellDuration);
    checkDelay(fanDelay);
    // Tests the members, because the moved-from parameters are null by now.
    if (!dispatcher_ || !clock_) throw std::invalid_argument("A Ring session needs a dispatcher and a clock");
}

std::uint64_t RingSession::begin(Ring ring, Point anchor) {
    // A loop rather than a single check: the cancelled session's dispatcher may itself begin a session, and that
    // one must end with its own output too.
    while (state_.isLive()) finish(RingOutput::cancelled(generation_));
    // Raised after the old session has ended, so that output carries the old number and late
    // events of that session fail the check in handle().
    ++generation_;
    setRing(std::move(ring));
    anchor_ = pointer_ = anchor;
    isHubReturnLatched_ = false;
    isTurnPinned_ = false;
    openFan_.reset();
    fanCandidate_.reset();
    resolver_.reset(RingSelection{});
    // Without a delay the resolver may enter fans by itself; with one it waits for openFan_.
    resolver_.setGatesFans(fanDelay_.has_value());
    fired_ = false;
    resetHover();
    state_ = State::selecting(RingSelection{});
    return generation_;
}

void RingSession::replaceRing(Ring ring) {
    if (!state_.isLive() || !ring_) return;
    const auto& current = ring_->slots();
    const auto& incoming = ring.slots();
    // Selections are stored as indices, so the new Ring is taken only when its slots have the same
    // ids in the same order; otherwise a focus would move to another slice.
    const bool sameSlots = current.size() == incoming.size() &&
                           std::equal(current.begin(), current.end(), incoming.begin(),
                                      [](const RingSlice& a, const RingSlice& b) { return a.id == b.id; });
    if (!sameSlots) return;
    setRing(std::move(ring));
    // A turn keeps the value it reached; a preview picks up the new Knob without restarting its dwell.
    if (state_.is<State::Adjusting>()) return;
    const RingSelection selection = *state_.selection();
    present(selection);
}

void RingSession::handle(const Event& event, std::uint64_t generation) {
    if (generation != generation_ || !state_.isLive() || !ring_) return;
    apply(event);
}

void RingSession::setDwellDuration(std::optional<double> seconds) {
    checkDelay(seconds);
    dwellDuration_ = seconds;
}

void RingSession::setDeadZone(RingDeadZone deadZone) {
    const auto& old = resolver_.configuration();
    if (deadZone == old.deadZone()) return;
    // The new configuration is built before the assignment, so if it throws for a dead zone larger
    // than the hub, the old resolver stays.
    resolver_ = RingResolver(
        RingResolver::Configuration(deadZone, old.hubRadius(), old.outerRadius(), old.hysteresis(), old.fanAngle()));
}

std::optional<double> RingSession::pendingDwellDeadline() const {
    if (!state_.is<State::KnobPreview>() || !dwellDuration_ || !hoverStarted_) return std::nullopt;
    return *hoverStarted_ + *dwellDuration_;
}

std::optional<double> RingSession::pendingFanDeadline() const {
    if (!fanCandidate_) return std::nullopt;
    return fanRestStarted_ + fanDelay_.value_or(0);
}

void RingSession::apply(const Event& event) {
    // Wheel engages a Knob before turning it, while Detents reach adjust() directly and do nothing
    // unless a turn is under way.
    std::visit(Overloaded{
                   [&](const Event::Move& e) { move(e.point); },
                   [&](const Event::Wheel& e) { wheel(e.detents); },
                   [&](const Event::Spin& e) { spin(e.radians); },
                   [&](const Event::Detents& e) { adjust(e.steps); },
                   [&](const Event::Number& e) { number(e.number); },
                   [&](Event::Tick) { tick(); },
                   [&](Event::HoverEnded) { resetHover(); },
                   [&](Event::WheelStarted) { engageKnob(true); },
                   [&](Event::Click) { click(); },
                   [&](Event::Release) { release(); },
                   [&](Event::Escape) { escape(); },
                   [&](Event::Press) { press(); },
                   [&](Event::NextRing) {}, // the owner switches Rings by beginning a new session
                   [&](Event::Cancel) { finish(RingOutput::cancelled(generation_)); },
               },
               event.value());
}

// --- Events ---

void RingSession::move(Point point) {
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) {
        finish(RingOutput::cancelled(generation_));
        return;
    }
    const auto& geometry = resolver_.configuration();
    // Measured before pointer_ changes, to tell inward from outward movement and to spot a
    // crossing of the outer radius.
    const double previous = distance();
    pointer_ = point;
    const double d = distance();
    if (d > geometry.hubRadius()) isHubReturnLatched_ = false;

    const RingSelection& current = *state_.selection();
    const bool holdsSelection = current.focused.has_value() || !current.path.empty();
    const bool adjusting = state_.is<State::Adjusting>();
    // Coming back toward the centre drops whatever was focused or turned; the selection stays empty until the
    // pointer leaves the hub again.
    if ((holdsSelection || adjusting) && d <= geometry.hubRadius() && (d <= geometry.deadZoneRadius() || d < previous))
        isHubReturnLatched_ = true;
    if (d <= geometry.deadZoneRadius() || isHubReturnLatched_) {
        clearSelection();
        return;
    }
    if (adjusting && isTurnPinned_) return;

    // True for the one move that crosses the radius: with an outer radius of 100, 95 to 105 counts
    // and 105 to 110 does not.
    const bool pushedOut = d > geometry.outerRadius() && previous <= geometry.outerRadius();
    const RingSelection selection = resolvePointer(pushedOut);
    // An unpinned turn goes on while the pointer stays on its slice.
    if (adjusting && *state_.selection() == selection) return;
    present(selection);
    // A dwell of zero can engage the Knob in this same move, its deadline being the hover start
    // itself.
    applyDwellTest();
}

void RingSession::wheel(double detents) {
    if (!std::isfinite(detents) || detents == 0) return;
    // Engaging first lets the wheel's first movement already change the value.
    engageKnob(true);
    adjust(detents);
}

void RingSession::spin(double radians) {
    if (!std::isfinite(radians)) return;
    // The sum is signed, so jitter back and forth cancels out, while two 10° moves the same way
    // pass the 15° threshold.
    accumulatedSpin_ += radians;
    if (std::abs(accumulatedSpin_) > spinEngageAngle) engageKnob(true);
}

void RingSession::number(int number) {
    if (number < 1 || number > 8 || state_.is<State::Adjusting>()) return;
    // Numbers pick within the level in view, the fan's children when one is entered; 3 means index
    // 2.
    const std::vector<int> path = resolver_.selection().path;
    if (static_cast<int>(levels_->at(path).size()) < number) return;
    const RingSelection selection{path, number - 1};
    resolver_.reset(selection);
    // Must come before activate(): a Knob slice has to be in preview for engageKnob() to take it
    // up.
    present(selection);
    activate(selection, true);
}

void RingSession::tick() {
    if (state_.is<State::KnobPreview>()) applyDwellTest();
    checkFan();
}

void RingSession::click() {
    if (state_.is<State::KnobPreview>()) {
        engageKnob(true);
    } else if (state_.is<State::Adjusting>()) {
        // A click during a turn pins it without ending the session; a release then commits it.
        isTurnPinned_ = true;
    } else if (const auto* selecting = state_.as<State::Selecting>()) {
        const RingSelection selection = selecting->selection;
        activate(selection, true);
    }
}

void RingSession::release() {
    if (const auto* selecting = state_.as<State::Selecting>()) {
        const RingSelection selection = selecting->selection;
        activate(selection, false);
    } else if (state_.is<State::KnobPreview>()) {
        finish(RingOutput::cancelled(generation_));
    } else if (const auto* adjusting = state_.as<State::Adjusting>()) {
        // Only a turn the user committed to (by turning, clicking or wheeling) sets a value on release.
        if (isTurnPinned_)
            finish(RingOutput::knobCommitted(adjusting->knob, generation_));
        else
            finish(RingOutput::cancelled(generation_));
    }
}

void RingSession::escape() {
    // Backs out one level at a time: a turn first, then an entered fan, then the session.
    if (state_.is<State::Adjusting>()) {
        // Latched when the pointer is in the hub, so the next move there does not focus a slice at
        // once.
        if (distance() <= resolver_.configuration().hubRadius()) isHubReturnLatched_ = true;
        clearSelection();
    } else if (!resolver_.selection().path.empty()) {
        openFan_.reset();
        fanCandidate_.reset();
        resolver_.reset(RingSelection{});
        present(RingSelection{});
    } else {
        finish(RingOutput::cancelled(generation_));
    }
}

void RingSession::press() {
    if (fired_) return;
    std::optional<RingKnob> knob;
    if (const auto* stateKnob = state_.knob()) {
        knob = *stateKnob;
    } else if (const auto* selecting = state_.as<State::Selecting>()) {
        // The hub's Knob is pressed only from the hub itself, not on the way back from a slice.
        if (!selecting->selection.focused && !isHubReturnLatched_ &&
            distance() <= resolver_.configuration().deadZoneRadius())
            knob = ring_->centerKnob();
    }
    if (!knob || !pressableKnobIDs_.contains(knob->id())) return;
    // Set before finish(), since the dispatcher may call begin(), which clears it; setting it
    // afterwards would block the new session.
    fired_ = true;
    finish(RingOutput::knobPressed(*knob, generation_));
}

// --- Operations ---

void RingSession::finish(const RingOutput& output) {
    state_ = State::Idle{};
    setRing(std::nullopt);
    resetHover();
    // The dispatcher sees an idle session and may begin the next one; nothing here touches the session afterwards.
    auto dispatcher = dispatcher_;
    // The local shared pointer keeps the dispatcher alive even if the call destroys this session.
    dispatcher->dispatch(output);
}

void RingSession::setRing(std::optional<Ring> ring) {
    // levels_ goes before the ring it was built from, and both are then set or empty together;
    // code that tests ring_ relies on this when it uses levels_.
    levels_.reset();
    ring_ = std::move(ring);
    if (ring_) levels_.emplace(*ring_);
}

void RingSession::clearSelection() {
    isTurnPinned_ = false;
    openFan_.reset();
    fanCandidate_.reset();
    resolver_.reset(RingSelection{});
    resetHover();
    state_ = State::selecting(RingSelection{});
}

void RingSession::resetHover() {
    hoverStarted_.reset();
    accumulatedSpin_ = 0;
}

void RingSession::present(const RingSelection& selection) {
    // The same selection again keeps the hover start, so small moves within a slice do not restart
    // the dwell.
    const bool changed = !(state_.isLive() && *state_.selection() == selection);
    if (changed) resetHover();
    if (ring_ && selection.focused) {
        const auto& slices = levels_->at(selection.path);
        const int index = *selection.focused;
        // Stale indices and unavailable slices fall through to plain selecting, so neither can be
        // turned.
        if (index >= 0 && index < static_cast<int>(slices.size()) && !slices[index].unavailable) {
            if (const RingKnob* knob = slices[index].kind.asKnob()) {
                // HoverEnded clears the start without changing the selection, so an empty one
                // starts anew here.
                if (changed || !hoverStarted_) hoverStarted_ = now();
                state_ = State::knobPreview(selection, *knob);
                return;
            }
        }
    }
    state_ = State::selecting(selection);
}

// Deadlines are compared as the sums the owner reads, so a tick sent exactly at one always lands (now − start can
// round below the delay).
void RingSession::applyDwellTest() {
    const auto deadline = pendingDwellDeadline();
    // Engaged unpinned: releasing without a turn still cancels.
    if (deadline && now() >= *deadline) engageKnob(false);
}

RingSelection RingSession::resolvePointer(bool pushedOut) {
    if (!ring_) return {};
    resolver_.setOpenFan(openFan_);
    RingSelection selection = resolver_.resolve(anchor_, pointer_, *levels_);
    const std::optional<int> slot = slotOf(selection);
    if (!slot || levels_->fan(*slot).empty()) {
        openFan_.reset();
        fanCandidate_.reset();
        return selection;
    }
    if (openFan_ == slot) {
        fanCandidate_.reset();
        return selection;
    }
    if (!fanDelay_ || pushedOut) {
        // Pushing out past the outer radius opens the fan without waiting for the rest.
        openFan_ = slot;
        fanCandidate_.reset();
        resolver_.setOpenFan(slot);
        // Resolved again because the first answer may have come with this fan still shut; the
        // pointer may already be over a child.
        return resolver_.resolve(anchor_, pointer_, *levels_);
    }
    openFan_.reset();
    // Drift is measured from where the rest began, so two moves of 4 points in one direction make
    // 8 and start it over, while a tremble around the point does not.
    if (fanCandidate_ == slot && orvane::distance(pointer_, fanRestPoint_) <= fanRestDrift) return selection;
    fanCandidate_ = slot;
    fanRestStarted_ = now();
    fanRestPoint_ = pointer_;
    return selection;
}

void RingSession::checkFan() {
    if (!ring_ || !fanDelay_ || !fanCandidate_) return;
    if (now() < *pendingFanDeadline()) return;
    const int candidate = *fanCandidate_;
    fanCandidate_.reset();
    // number() can move the focus without touching the candidate, so the slot is compared again.
    if (slotOf(resolver_.selection()) != candidate) return;
    openFan_ = candidate;
    // The fan is open from here on, but a pinned turn keeps its selection.
    if (state_.is<State::Adjusting>() && isTurnPinned_) return;
    resolver_.setOpenFan(candidate);
    const RingSelection selection = resolver_.resolve(anchor_, pointer_, *levels_);
    // Presenting an equal selection would drop an unpinned turn back to a preview.
    if (*state_.selection() == selection) return;
    present(selection);
}

void RingSession::engageKnob(bool pinned) {
    auto engage = [&](const RingSelection& selection, const RingKnob& knob) {
        state_ = State::adjusting(selection, knob);
        isTurnPinned_ = pinned;
        resetHover();
    };
    if (const auto* preview = state_.as<State::KnobPreview>()) {
        // Copies both, as engage() replaces the state they come from.
        const auto [selection, knob] = *preview;
        engage(selection, knob);
    } else if (const auto* selecting = state_.as<State::Selecting>();
               selecting && !selecting->selection.focused &&
               distance() <= resolver_.configuration().deadZoneRadius() && ring_ && ring_->centerKnob()) {
        const RingSelection selection = selecting->selection;
        engage(selection, *ring_->centerKnob());
    } else if (pinned && state_.is<State::Adjusting>()) {
        // An unpinned request leaves a running turn as it is, so the dwell cannot unpin one.
        isTurnPinned_ = true;
    }
}

void RingSession::adjust(double detents) {
    const auto* adjusting = state_.as<State::Adjusting>();
    if (!std::isfinite(detents) || !adjusting) return;
    // A zero step rewrites the same value without committing the turn.
    if (detents != 0) isTurnPinned_ = true;
    state_ = State::adjusting(adjusting->selection, adjusting->knob.adjusted(detents));
}

// openGroup is true for clicks and number events and false for a release, which cancels the
// session unless the slice holds an Action or a Level.
void RingSession::activate(const RingSelection& selection, bool openGroup) {
    const auto cancel = [&] { finish(RingOutput::cancelled(generation_)); };
    if (ring_ && selection.focused) {
        const auto& slices = levels_->at(selection.path);
        const int index = *selection.focused;
        if (index >= 0 && index < static_cast<int>(slices.size())) {
            const RingSlice& slice = slices[index];
            // Unavailable slices never fire: a click does nothing, a release closes the Ring.
            if (slice.unavailable) {
                if (!openGroup) cancel();
                return;
            }
            std::visit(Overloaded{
                           [&](const RingSlice::Kind::Action& a) {
                               if (fired_) return;
                               fired_ = true;
                               // RingOutput::action() takes its own copy of the Action before
                               // finish() drops the Ring that holds it.
                               finish(RingOutput::action(a.action, generation_));
                           },
                           [&](const RingSlice::Kind::Level& l) {
                               if (fired_) return;
                               fired_ = true;
                               finish(RingOutput::knobCommitted(l.knob, generation_));
                           },
                           [&](const RingSlice::Kind::Knob&) {
                               if (openGroup)
                                   engageKnob(true);
                               else
                                   cancel();
                           },
                           [&](const RingSlice::Kind::Group&) {
                               if (!openGroup) return cancel();
                               // Groups do not nest, so index is a slot number, and the fan opens
                               // without waiting for a rest.
                               openFan_ = index;
                               fanCandidate_.reset();
                               const RingSelection fan{{index}, std::nullopt};
                               resolver_.reset(fan);
                               resetHover();
                               state_ = State::selecting(fan);
                           },
                           [&](const RingSlice::Kind::Empty&) { cancel(); },
                       },
                       slice.kind.value());
            return;
        }
    }
    // A click in an entered fan with no child focused is ignored, so a second click in place on a
    // group does not close the Ring.
    if (openGroup && !selection.path.empty()) return;
    cancel();
}

} // namespace orvane
