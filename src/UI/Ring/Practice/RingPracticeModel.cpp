/*
 * Runs the open and close cycle of a practice Ring. Opening goes through reset, while letGo and
 * cancel send events to the session. When the Ring closes, visibilityChanged hears of it and may
 * start the timer for the next opening; isShown_, isDemo_ and windowState_ decide whether that
 * timer is started or acted on.
 */
#include "UI/Ring/Practice/RingPracticeModel.hpp"

#include "UI/Ring/Practice/RingPracticeOutcome.hpp"

#include <algorithm>

namespace orvane {

RingPracticeModel::RingPracticeModel(RingPresentation& presentation, Ring ring, RingAppearance appearance,
                                     std::shared_ptr<Scheduler> scheduler, bool isDemo)
    : presentation_(presentation),
      ring_(std::move(ring)),
      appearance_(appearance),
      scheduler_(std::move(scheduler)),
      isDemo_(isDemo) {
    visibility_ = presentation_.isVisible().observe([this](bool visible) { visibilityChanged(visible); });
}

void RingPracticeModel::shown() {
    isShown_ = true;
    presentation_.setFiresOnClick(true);
    reset();
}

void RingPracticeModel::disappeared() {
    isShown_ = false;
    // isShown_ is already false, so a close caused by this cancel starts no new timer; the next
    // line drops one left from an earlier close.
    cancel();
    reopen_.cancel();
}

void RingPracticeModel::reset() {
    RingFluid& fluid = presentation_.motion().fluid();
    fluid.openStyle = appearance_.openStyle;
    fluid.closeStyle = appearance_.closeStyle;
    presentation_.begin({ring_}, {0, 0});
}

void RingPracticeModel::visibilityChanged(bool visible) {
    // Any change drops the waiting timer, so a Ring opened by hand within the 0.9 seconds is not
    // begun a second time.
    reopen_.cancel();
    if (visible || isDemo_ || !isShown_) return;
    reopen_ = scheduler_->after(reopenDelay, [this] {
        if (!presentation_.isVisible().get() && windowState_ != WindowState::inactive) reset();
    });
}

void RingPracticeModel::windowStateChanged(WindowState state) {
    windowState_ = state;
    if (state == WindowState::inactive)
        cancel();
    else if (!presentation_.isVisible().get())
        reset();
}

void RingPracticeModel::letGo() {
    presentation_.send(RingSession::Event::release(), presentation_.session().generation());
}

void RingPracticeModel::cancel() {
    presentation_.send(RingSession::Event::cancel(), presentation_.session().generation());
}

std::string RingPracticeModel::outcomeText() const {
    const auto& outputs = presentation_.dispatcher().outputs();
    return RingPracticeOutcome::text(presentation_.ring().get(), outputs.empty() ? std::nullopt : std::optional<RingOutput>(outputs.back()));
}

bool RingPracticeModel::letGoIsProminent() const {
    return presentation_.session().state().is<RingSession::State::Adjusting>();
}

double RingPracticeModel::stageFit(Size area) {
    // Half of stageSide gives 0.5, a quarter gives 0.25 and is raised to 0.4, and double is held
    // at 1.
    return std::max(std::min(std::min(area.width, area.height) / stageSide, 1.0), minimumFit);
}

} // namespace orvane
