#pragma once

#include "Base/Math/Point.hpp"
#include "Base/Support/Clock.hpp"
#include "Core/Ring/Ring.hpp"
#include "Core/Ring/RingActionDispatcher.hpp"
#include "Core/Ring/RingLevels.hpp"
#include "Core/Ring/RingResolver.hpp"
#include "Core/Ring/RingSessionEvent.hpp"
#include "Core/Ring/RingSessionState.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace orvane {

// The state machine of one shown Ring: it turns pointer moves, wheel and spin input, detents, keys, clicks, the
// trigger's release and timer ticks into exactly one output per opening (an Action to run, a Knob value to
// commit, a Knob to press, or a cancel). It draws nothing, starts no timers and performs nothing: time comes from
// the injected clock, the owner sends `tick` at the deadlines it reads here, and the output leaves through the
// dispatcher. Main thread only.
class RingSession {
public:
    using Event = RingSessionEvent;
    using State = RingSessionState;

    // Seconds the pointer rests on a slot with a fan before the fan opens; every owner passes it as `fanDelay`.
    static constexpr double fanOpenDelay = 0.12;

    // `dwellDuration` and `fanDelay`, when set, must be finite and not negative (std::invalid_argument otherwise);
    // a missing dwell never engages a Knob by resting, a missing fan delay opens fans at once.
    RingSession(std::shared_ptr<RingActionDispatcher> dispatcher, RingResolver::Configuration configuration,
                std::optional<double> dwellDuration, std::optional<double> fanDelay,
                std::shared_ptr<const Clock> clock);
    RingSession(const RingSession&) = delete;
    RingSession& operator=(const RingSession&) = delete;

    // Opens the Ring at `anchor`, first cancelling a live session, and returns the new generation, which the
    // owner tags every later event with.
    std::uint64_t begin(Ring ring, Point anchor);
    // Swaps in a refreshed copy of the live Ring (new values, new availability) when its slots are the same ones in
    // the same order; anything else is ignored.
    void replaceRing(Ring ring);
    // Applies one event; events of another generation, or while idle, are dropped.
    void handle(const Event& event, std::uint64_t generation);

    const State& state() const { return state_; }
    std::uint64_t generation() const { return generation_; }
    // An Action, a level or a press has fired in this session.
    bool fired() const { return fired_; }
    const std::optional<Ring>& ring() const { return ring_; }
    Point anchor() const { return anchor_; }
    Point pointer() const { return pointer_; }
    const RingResolver::Configuration& configuration() const { return resolver_.configuration(); }

    std::optional<double> dwellDuration() const { return dwellDuration_; }
    void setDwellDuration(std::optional<double> seconds);
    // When the resting Knob preview engages by dwell; the owner sends `tick` then.
    std::optional<double> pendingDwellDeadline() const;

    RingDeadZone deadZone() const { return resolver_.configuration().deadZone(); }
    // Rebuilds the geometry with another dead zone; the resolver starts over with an empty selection and ungated
    // fans until the next `begin`.
    void setDeadZone(RingDeadZone deadZone);

    bool isTurnPinned() const { return isTurnPinned_; }
    bool isHubReturnLatched() const { return isHubReturnLatched_; }
    std::optional<int> openFan() const { return openFan_; }
    // When the fan that is waiting for the pointer to rest opens; the owner sends `tick` then.
    std::optional<double> pendingFanDeadline() const;

    // IDs of the Knobs that have a press operation.
    const std::set<std::string>& pressableKnobIDs() const { return pressableKnobIDs_; }
    void setPressableKnobIDs(std::set<std::string> ids) { pressableKnobIDs_ = std::move(ids); }

private:
    void apply(const Event& event);
    void move(Point point);
    void wheel(double detents);
    void spin(double radians);
    void number(int number);
    void tick();
    void click();
    void release();
    void escape();
    void press();

    void finish(const RingOutput& output);
    void clearSelection();
    void present(const RingSelection& selection);
    void applyDwellTest();
    RingSelection resolvePointer(bool pushedOut);
    void checkFan();
    void engageKnob(bool pinned);
    void adjust(double detents);
    void activate(const RingSelection& selection, bool openGroup);
    void setRing(std::optional<Ring> ring);
    void resetHover();
    double distance() const { return orvane::distance(pointer_, anchor_); }
    double now() const { return clock_->now(); }

    State state_;
    std::uint64_t generation_ = 0;
    bool fired_ = false;
    std::optional<double> dwellDuration_;
    std::shared_ptr<RingActionDispatcher> dispatcher_;
    std::shared_ptr<const Clock> clock_;
    RingResolver resolver_;
    std::optional<Ring> ring_;
    // The slices of `ring_` at each level, kept in step with it.
    std::optional<RingLevels> levels_;
    Point anchor_;
    Point pointer_;
    std::optional<double> hoverStarted_;
    double accumulatedSpin_ = 0;
    bool isHubReturnLatched_ = false;
    bool isTurnPinned_ = false;
    std::optional<double> fanDelay_;
    std::optional<int> openFan_;
    std::optional<int> fanCandidate_;
    double fanRestStarted_ = 0;
    Point fanRestPoint_;
    std::set<std::string> pressableKnobIDs_;
};

} // namespace orvane
