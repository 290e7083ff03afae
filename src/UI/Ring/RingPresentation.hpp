#pragma once

#include "Base/Support/Clock.hpp"
#include "Base/Support/Observable.hpp"
#include "Base/Support/Scheduler.hpp"
#include "Core/Actions/ActionPerforming.hpp"
#include "Core/Feel/HapticDriver.hpp"
#include "Core/Feel/RingCuePlayer.hpp"
#include "Core/Knob/KnobController.hpp"
#include "Core/Math/DetentStep.hpp"
#include "Core/Models/SpinTriggerSource.hpp"
#include "Core/Ring/PreviewActionDispatcher.hpp"
#include "Core/Ring/RingSession.hpp"
#include "UI/Ring/RingHub.hpp"
#include "UI/Ring/RingMotionDriver.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// The live model of one shown Ring, shared by the overlay and every practice, game and preview surface. Input of
// any kind arrives as session events; the presentation lets the session decide, then mirrors the result on the
// system (Knob writes, Actions), in feel (haptics, sounds) and in the spring model the views draw. Surfaces that
// must not touch the system build it without a Knob controller or an Action back-end. Main thread only.
class RingPresentation {
public:
    using State = RingSession::State;
    using Event = RingSession::Event;

    // The one geometry of every shown Ring.
    static const RingResolverConfiguration& configuration();
    static constexpr double defaultDwellDuration = 0.18;
    // A state's selection, compared as empty (no path, no focus) when idle.
    static const RingSelection& selectionOf(const State& state);

    struct Collaborators {
        std::shared_ptr<HapticDriver> haptics;
        std::shared_ptr<RingCuePlayer> audio;
        std::shared_ptr<KnobController> knobs;
        std::shared_ptr<ActionPerforming> actions;
    };

    RingPresentation(Collaborators collaborators, std::shared_ptr<Scheduler> scheduler,
                     std::shared_ptr<const Clock> clock,
                     std::optional<double> dwellDuration = defaultDwellDuration,
                     std::optional<double> fanDelay = RingSession::fanOpenDelay);
    RingPresentation(const RingPresentation&) = delete;
    RingPresentation& operator=(const RingPresentation&) = delete;

    // Shows the first of `rings` (the Everyday Ring when there are none) centred on `anchor` (y up).
    // `front`, when given, is the app in front as the opener already found it.
    void begin(std::vector<Ring> rings, Point anchor, const std::optional<RunningApp>* front = nullptr);
    // One event for the session of `generation`; events of a finished Ring do nothing.
    void send(const Event& event, std::uint64_t generation);
    // One update of the spin engine; `fingerPoint` is the corner thumb's finger in trackpad units (y up).
    void receiveUpdate(SpinTriggerSource source, const DetentStep& step, Point activeCenter,
                       std::optional<Point> fingerPoint);
    void endInputSession(SpinTriggerSource source, bool cancelled, bool fnHeld);
    // A mouse delta (y down, as the pointer moves on screen).
    void movePointer(double deltaX, double deltaY);
    // Re-reads one Knob of the open Ring (unless it was turned in this session).
    void refresh(const std::string& knobID);
    // After the closed Ring's content is gone: ends the Action session and drops the live values.
    void discardLiveContent();
    // A hub tilt kick from a turn speed in degrees per second.
    void recoil(double velocity);

    // The Ring that Tab would show, when several share the trigger.
    std::optional<std::string> nextRingName() const;
    // The frame the next Ring opens with, one `step` (seconds) into its opening, when the motion opens from where
    // it is now: as `begin` opens it, with the pointer on the anchor and nothing focused. A Ring that closed with
    // its rim bent opens with that bend, springing back.
    RingFluid::Frame openingFrame(double step) const;
    // Where the pointer marker sits relative to the anchor (y up), while the Ring is visible.
    std::optional<Point> flickMarkerOffset() const;

    // Observed state: each notifies only on a real change.
    const Observable<Ring>& ring() const { return ring_; }
    const Observable<std::vector<Ring>>& ringChoices() const { return ringChoices_; }
    const Observable<int>& ringIndex() const { return ringIndex_; }
    const Observable<std::optional<RingHub>>& hub() const { return hub_; }
    const Observable<State>& displayState() const { return displayState_; }
    const Observable<bool>& isVisible() const { return isVisible_; }
    const Observable<bool>& closingWithFire() const { return closingWithFire_; }
    const Observable<bool>& isTurning() const { return isTurning_; }
    const Observable<Point>& pointerPosition() const { return pointerPosition_; }
    const Observable<bool>& firesOnClick() const { return firesOnClick_; }
    Point anchor() const { return anchor_; }

    void setHub(std::optional<RingHub> hub);
    void setFiresOnClick(bool on) { firesOnClick_.set(on); }
    bool focusSounds = true;
    bool fireSounds = true;
    // The practice surface suspends dwell while the pointer is outside it.
    bool isHoverSuspended = false;

    std::function<void(const Ring&)> onRingChanged;
    std::function<void()> onBeforeAction;
    std::function<void()> onFinish;

    // The feel services, for surfaces that play detents of their own input.
    const Collaborators& collaborators() const { return feel_; }
    // Seconds of the presentation's clock.
    double now() const { return clock_->now(); }

    PreviewActionDispatcher& dispatcher() { return *dispatcher_; }
    RingSession& session() { return session_; }
    const RingSession& session() const { return session_; }
    RingMotionDriver& motion() { return motion_; }
    const RingMotionDriver& motion() const { return motion_; }

private:
    // Points the view's own motion at the state now, then wakes the motion.
    void wakeMotion();
    void open(Ring ring, const std::optional<RunningApp>* front = nullptr);
    void switchRing();
    // Mirrors the session's outputs on the system; true when an Action failed or a Knob refused a write.
    bool syncKnobs(const State& previous, const State& next, const std::vector<RingOutput>& outputs);
    void scheduleDwell();
    void scheduleFan();
    void cancelTimers();
    RingFluid::Input fluidInput() const;
    void applyFluidInput();
    void sendNow(const Event& event) { send(event, session_.generation()); }

    std::shared_ptr<PreviewActionDispatcher> dispatcher_;
    std::shared_ptr<Scheduler> scheduler_;
    std::shared_ptr<const Clock> clock_;
    RingSession session_;
    Collaborators feel_;
    RingMotionDriver motion_;

    Observable<Ring> ring_;
    Observable<std::vector<Ring>> ringChoices_;
    Observable<int> ringIndex_{0};
    Observable<std::optional<RingHub>> hub_;
    Observable<State> displayState_;
    Observable<bool> isVisible_{false};
    Observable<bool> closingWithFire_{false};
    Observable<bool> isTurning_{false};
    Observable<Point> pointerPosition_;
    Observable<bool> firesOnClick_{false};

    ScopedTask dwellTask_;
    ScopedTask fanTask_;
    ScopedTask audioWarmUp_;
    ScopedTask viewTargets_;
    std::optional<RingSelection> hoverSelection_;
    Point anchor_;
    std::optional<double> lastWheelTime_;
};

} // namespace orvane
