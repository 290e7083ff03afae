#pragma once

#include "Base/Math/Size.hpp"
#include "Base/Support/Scheduler.hpp"
#include "Base/Support/Signal.hpp"
#include "Core/Ring/Ring.hpp"
#include "Core/Store/RingAppearance.hpp"
#include "UI/Ring/RingPresentation.hpp"

#include <memory>
#include <string>

namespace orvane {

// The practice surface without its drawing: keeps one practice Ring open on its own presentation, reopens it a
// moment after each fire, commit or cancel, cancels it when the window loses focus, and says what each outcome
// would have done. Main thread only.
class RingPracticeModel {
public:
    // After a Ring closes, the next one opens this much later (unless in demo mode).
    static constexpr double reopenDelay = 0.9;
    // The stage's side at scale 1, and the smallest scale it shrinks to.
    static constexpr double stageSide = RingResolverConfiguration::canvasDiameter;
    static constexpr double minimumFit = 0.4;

    enum class WindowState { active, key, inactive };

    // `isDemo` keeps a closed Ring closed until Reset, for demonstrations.
    RingPracticeModel(RingPresentation& presentation, Ring ring, RingAppearance appearance,
                      std::shared_ptr<Scheduler> scheduler, bool isDemo);
    RingPracticeModel(const RingPracticeModel&) = delete;
    RingPracticeModel& operator=(const RingPracticeModel&) = delete;

    // The surface appeared: clicks fire, and the Ring opens at the stage's centre.
    void shown();
    // The surface went away: no session outlives it.
    void disappeared();
    // Opens the practice Ring again with the appearance's opening and closing styles.
    void reset();
    void windowStateChanged(WindowState state);
    void letGo();
    void cancel();

    RingPresentation& presentation() { return presentation_; }
    const Ring& ring() const { return ring_; }
    const RingAppearance& appearance() const { return appearance_; }
    std::string title() const { return ring_.name() + " · Practice"; }
    std::string outcomeText() const;
    bool canLetGo() const { return presentation_.isVisible().get(); }
    bool canCancel() const { return presentation_.isVisible().get(); }
    // Let go is the button to press while a Knob is being turned.
    bool letGoIsProminent() const;

    // The scale of the stage in an area: the whole canvas when it fits, never below `minimumFit`.
    static double stageFit(Size area);

private:
    void visibilityChanged(bool visible);

    RingPresentation& presentation_;
    Ring ring_;
    RingAppearance appearance_;
    std::shared_ptr<Scheduler> scheduler_;
    bool isDemo_;
    bool isShown_ = false;
    WindowState windowState_ = WindowState::active;
    ScopedTask reopen_;
    Connection visibility_;
};

} // namespace orvane
