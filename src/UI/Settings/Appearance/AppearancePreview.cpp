/*
 * Keeps a practice Ring cycling while its pane is on screen. replay() opens the Ring, the
 * presentation reports when it is hidden, and visibilityChanged() then arms one delayed task that
 * calls replay() again. isShown_ gates that loop, and appearance_ supplies the motion styles for
 * each opening.
 */
#include "UI/Settings/Appearance/AppearancePreview.hpp"

namespace orvane {

AppearancePreview::AppearancePreview(std::shared_ptr<Scheduler> scheduler, std::shared_ptr<const Clock> clock,
                                     RingAppearance appearance)
    : scheduler_(scheduler),
      presentation_({}, std::move(scheduler), std::move(clock)),
      appearance_(appearance) {
    visibility_ = presentation_.isVisible().observe([this](bool visible) { visibilityChanged(visible); });
}

void AppearancePreview::shown() {
    isShown_ = true;
    replay();
}

void AppearancePreview::disappeared() {
    // Cleared before the cancel below, so that a Ring closing because of it does not arm another
    // reopening.
    isShown_ = false;
    reopen_.cancel();
    presentation_.send(RingSession::Event::cancel(), presentation_.session().generation());
}

void AppearancePreview::appearanceChanged(const RingAppearance& appearance) {
    const bool motionChanged =
        appearance.openStyle != appearance_.openStyle || appearance.closeStyle != appearance_.closeStyle;
    // Stored before replay(), which reads both styles from this member.
    appearance_ = appearance;
    if (motionChanged && isShown_) replay();
}

void AppearancePreview::replay() {
    RingFluid& fluid = presentation_.motion().fluid();
    fluid.openStyle = appearance_.openStyle;
    fluid.closeStyle = appearance_.closeStyle;
    presentation_.setFiresOnClick(true);
    presentation_.begin({Ring::practice()}, {0, 0});
}

void AppearancePreview::visibilityChanged(bool visible) {
    reopen_.cancel();
    if (visible || !isShown_) return;
    reopen_ = scheduler_->after(reopenDelay, [this] {
        if (!presentation_.isVisible().get()) replay();
    });
}

} // namespace orvane
