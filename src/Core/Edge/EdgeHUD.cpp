/*
 * Runs the capsule through showing, nudging and hiding by setting values in the model and ordering
 * the panel in and out. Each change sets its animation before the value it applies to. Hiding
 * takes two delayed steps, the wait and then the fade; both carry the visibility generation from
 * when the hide was asked for, and do nothing if it has moved on.
 */
#include "Core/Edge/EdgeHUD.hpp"

namespace orvane {
namespace {

const EdgeHUDAnimation kPresentSpring = EdgeHUDAnimation::spring(0.24, 0.84);
const EdgeHUDAnimation kNudgeOutSpring = EdgeHUDAnimation::spring(0.14, 0.65);
const EdgeHUDAnimation kNudgeBackSpring = EdgeHUDAnimation::spring(0.24, 0.72);
const EdgeHUDAnimation kHideSpring = EdgeHUDAnimation::spring(0.2, 0.95);
const EdgeHUDAnimation kHideEaseOut = EdgeHUDAnimation::easeOut(0.09);
// How long the panel stays ordered in while the capsule fades, so the fade is seen to its end.
constexpr double kHideFadeSeconds = 0.19;
constexpr double kHideFadeSecondsReduced = 0.1;

} // namespace

EdgeHUD::EdgeHUD(Services services, bool presents) : services_(std::move(services)), presents_(presents) {}

bool EdgeHUD::reduceMotion() const {
    return services_.accessibility && services_.accessibility->current().reduceMotion;
}

Rect EdgeHUD::panelFrame(const Rect& visibleFrame, EdgeSide side) {
    // At the right edge of an area ending at x = 1440, the capsule starts at 1366 and the panel at
    // 1348, so its 92 points end exactly at the edge.
    const double capsuleLeft = side == EdgeSide::left ? visibleFrame.minX() + margin
                                                      : visibleFrame.maxX() - margin - capsuleWidth;
    return {{capsuleLeft - margin, visibleFrame.midY() - panelHeight / 2}, panelWidth, panelHeight};
}

void EdgeHUD::show(EdgeSide side, Point near) {
    hideTask_.cancel();
    // Makes a hide that is waiting or already fading out of date.
    ++visibilityGeneration_;
    model_.side.set(side);
    if (!presents_) return;

    // Found out before the panel is made or ordered in, so a first show counts as hidden and gets
    // the spring.
    const bool wasHidden = !panel_ || !panel_->isVisible();
    const auto screen = services_.screens ? screenUnder(services_.screens->screens(), near) : std::nullopt;
    if (!screen) return;
    const Rect frame = panelFrame(screen->visibleFrame, side);
    if (!panel_) {
        if (services_.makePanel) panel_ = services_.makePanel(frame, model_);
        if (!panel_) return;
    }
    panel_->setFrame(frame);
    panel_->setAlpha(1);

    // A panel that is still fading out counts as visible, so a new stroke brings the capsule back
    // at once without a spring.
    if (!wasHidden || reduceMotion()) {
        model_.presentAnimation = EdgeHUDAnimation::none();
        model_.isPresented.set(true);
        panel_->orderFront();
        return;
    }
    // hideImmediate leaves isPresented as it was, so it is first set to false without animation to
    // give the spring a start.
    model_.presentAnimation = EdgeHUDAnimation::none();
    model_.isPresented.set(false);
    panel_->orderFront();
    model_.presentAnimation = kPresentSpring;
    model_.isPresented.set(true);
}

void EdgeHUD::nudgeEndStop(int direction) {
    if (!presents_ || reduceMotion()) return;
    // Stops an earlier nudge's return from cutting this one short.
    nudgeTask_.cancel();
    model_.nudgeAnimation = kNudgeOutSpring;
    // The view's y grows downwards: an end stop at the top moves the capsule up.
    model_.nudgeY.set(direction > 0 ? -nudgeDistance : nudgeDistance);
    // A direction of +1 sets nudgeY to -4, and 0.09 seconds later it springs back to 0.
    nudgeTask_ = services_.scheduler->after(nudgeHold, [this] {
        model_.nudgeAnimation = kNudgeBackSpring;
        model_.nudgeY.set(0);
    });
}

void EdgeHUD::hide(double after) {
    hideTask_.cancel();
    if (!presents_) return;
    const std::uint64_t generation = visibilityGeneration_;
    hideTask_ = services_.scheduler->after(after, [this, generation] {
        if (generation != visibilityGeneration_ || !panel_) return;
        const bool reduced = reduceMotion();
        model_.presentAnimation = reduced ? kHideEaseOut : kHideSpring;
        model_.isPresented.set(false);
        // Kept in the same hideTask_ as the wait, so a later show or hide cancels this step too.
        hideTask_ = services_.scheduler->after(reduced ? kHideFadeSecondsReduced : kHideFadeSeconds,
                                               [this, generation] { finishHide(generation); });
    });
}

void EdgeHUD::finishHide(std::uint64_t generation) {
    // The panel leaves the screen only here and in hideImmediate; the object is kept for the next
    // show.
    if (generation == visibilityGeneration_ && panel_) panel_->orderOut();
}

void EdgeHUD::hideImmediate() {
    hideTask_.cancel();
    nudgeTask_.cancel();
    ++visibilityGeneration_;
    // The offset is reset without animation, so the next show doesn't start with a shifted
    // capsule.
    model_.nudgeAnimation = EdgeHUDAnimation::none();
    model_.nudgeY.set(0);
    if (panel_) panel_->orderOut();
}

} // namespace orvane
