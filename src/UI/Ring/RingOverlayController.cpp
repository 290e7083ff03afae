#include "UI/Ring/RingOverlayController.hpp"

#include "Base/Support/Log.hpp"

#include <algorithm>

namespace orvane {

RingOverlayController::RingOverlayController(RingPresentation::Collaborators collaborators, Services services)
    : model_(std::move(collaborators), services.scheduler, services.clock), services_(std::move(services)) {
    model_.onFinish = [this] {
        restoreCursor();
        if (onFinish) onFinish();
        dismiss(false);
    };
    model_.motion().setReduceMotion(reduceMotion());
    // A change of the desktop's settings reaches a Ring that is up at once: a calm tuning for the motion under way,
    // and glass of the new scheme or transparency from its next frame.
    if (services_.accessibility) {
        accessibilityChanges_ = services_.accessibility->observe([this](const AccessibilitySettings::Values& values) {
            model_.motion().setReduceMotion(values.reduceMotion);
            if (panel_) showContent();
        });
    }
    if (services_.colorScheme) {
        schemeChanges_ = services_.colorScheme->observe([this](ColorScheme) {
            if (panel_) showContent();
        });
    }
}

RingPanelContent RingOverlayController::desktopLook(const RingAppearance& appearance,
                                                    const ColorSchemeService* colorScheme,
                                                    const AccessibilitySettings* accessibility) {
    RingPanelContent look;
    look.appearance = appearance;
    look.systemScheme = colorScheme ? colorScheme->current() : ColorScheme::light;
    look.reduceTransparency = accessibility && accessibility->current().reduceTransparency;
    return look;
}

RingOverlayController::~RingOverlayController() {
    model_.onFinish = nullptr;
    restoreCursor(false);
    if (panel_) {
        panel_->setContent(std::nullopt);
        panel_->orderOut();
    }
}

bool RingOverlayController::show(Point anchor, bool clickMode, std::vector<Ring> rings,
                                 const std::optional<RunningApp>* front) {
    closeTask_.cancel(); // a Ring reopened while the last one closes keeps its panel
    const std::optional<Rect> frame = beginSession(anchor, screens(), std::move(rings), front);
    if (!frame) return false;
    model_.setFiresOnClick(clickMode);

    if (!panel_ && services_.panels) panel_ = services_.panels(*frame, clickMode);
    if (!panel_) {
        // Nothing to show the Ring in: it must not go on taking input unseen.
        model_.send(RingSession::Event::cancel(), model_.session().generation());
        return false;
    }
    panel_->setIgnoresMouseEvents(!clickMode);
    panel_->setFrame(*frame);
    showContent();
    panel_->orderFrontRegardless();
    return true;
}

void RingOverlayController::prepare(Point anchor, bool clickMode) {
    closeTask_.cancel();
    const Rect frame = frameAt(anchor, screens());
    if (!panel_ && services_.panels) panel_ = services_.panels(frame, clickMode);
    if (!panel_) return;
    panel_->setFrame(frame);
    panel_->askBehind(look());
}

std::vector<RingPlacement::Screen> RingOverlayController::screens() const {
    std::vector<RingPlacement::Screen> screens;
    if (services_.screens) {
        for (const ScreenInfo& screen : services_.screens->screens()) screens.push_back({screen.frame, screen.visibleFrame});
    }
    return screens;
}

Rect RingOverlayController::frameAt(Point anchor, const std::vector<RingPlacement::Screen>& screens) const {
    const double side = RingResolverConfiguration::canvasDiameter * appearance.size;
    return RingPlacement::frame(anchor, {side, side}, screens);
}

RingPanelContent RingOverlayController::look() const {
    return desktopLook(appearance, services_.colorScheme.get(), services_.accessibility.get());
}

void RingOverlayController::showContent() {
    RingPanelContent content = look();
    content.presentation = &model_;
    content.scale = contentScale_;
    content.onClick = [this] { model_.send(RingSession::Event::click(), model_.session().generation()); };
    panel_->setContent(std::move(content));
}

std::optional<Rect> RingOverlayController::beginSession(Point anchor, const std::vector<RingPlacement::Screen>& screens,
                                                        std::vector<Ring> rings, const std::optional<RunningApp>* front) {
    const Rect frame = frameAt(anchor, screens);
    contentScale_ = std::max(std::min(frame.width, frame.height) / RingResolverConfiguration::canvasDiameter, 0.1);
    model_.begin(std::move(rings), {frame.midX(), frame.midY()}, front);
    if (!isCursorHidden_) {
        if (services_.cursor && services_.cursor->hideCursor()) {
            isCursorHidden_ = true;
        } else {
            logLine("Orvane: Ring opened with the system cursor visible");
        }
    }
    return frame;
}

void RingOverlayController::dismiss(bool immediate) {
    if (model_.session().state().isLive()) model_.send(RingSession::Event::cancel(), model_.session().generation());
    restoreCursor();
    closeTask_.cancel();
    if (immediate) {
        releaseContent();
        return;
    }
    const bool reduced = reduceMotion();
    double delay = reduced ? reducedCloseDelay : closeDelay;
    if (model_.closingWithFire().get()) delay += reduced ? reducedFireCloseExtra : fireCloseExtra;
    const std::uint64_t generation = model_.session().generation();
    closeTask_ = services_.scheduler->after(delay, [this, generation] {
        // A Ring begun meanwhile owns the panel now.
        if (model_.session().generation() != generation || model_.isVisible().get()) return;
        releaseContent();
    });
}

void RingOverlayController::restoreCursor(bool logFailure) {
    if (!isCursorHidden_) return;
    if (services_.cursor && services_.cursor->showCursor()) {
        isCursorHidden_ = false;
    } else if (logFailure) {
        logLine("Orvane: cursor restore failed; retaining ownership for cleanup");
    }
}

void RingOverlayController::releaseContent() {
    restoreCursor();
    if (panel_) {
        panel_->orderOut();
        panel_->setContent(std::nullopt);
        panel_.reset();
    }
    closeTask_.cancel();
    model_.discardLiveContent();
}

bool RingOverlayController::reduceMotion() const {
    return services_.accessibility && services_.accessibility->current().reduceMotion;
}

} // namespace orvane
