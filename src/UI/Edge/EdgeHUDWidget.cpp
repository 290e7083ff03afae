/*
 * Connects the HUD's model to the screen. Observers turn model changes into motion targets and
 * call wake(), which starts a frame ticker; frame() steps the motion and asks for a repaint until
 * all is at rest, then stops the ticker. paintEvent() makes a new look from the model each time
 * and joins it with the motion's current pose. An idle HUD thus runs no timer.
 */
#include "UI/Edge/EdgeHUDWidget.hpp"

#include "UI/Edge/EdgeHUDPainter.hpp"
#include "UI/Panels/QtOverlayPanels.hpp"

#include <QPainter>

#include <algorithm>

namespace orvane {
namespace {

constexpr double kFrameInterval = 1.0 / 60;

} // namespace

// The model is held by reference and read in the observers and on every paint, so it must outlive
// the widget.
EdgeHUDWidget::EdgeHUDWidget(EdgeHUDModel& model, std::shared_ptr<AccessibilitySettings> accessibility,
                             std::shared_ptr<Scheduler> scheduler, std::shared_ptr<const Clock> clock,
                             ui::PanelShowThrough::Desktop desktop)
    : model_(model), accessibility_(std::move(accessibility)), scheduler_(std::move(scheduler)),
      clock_(std::move(clock)), showThrough_(*this, std::move(desktop)) {
    showThrough_.setOutline(EdgeHUDPainter::outline(QRectF(0, 0, EdgeHUD::panelWidth, EdgeHUD::panelHeight)));
    // The starting values are set without animation, so a widget made in mid-use begins in the
    // model's present state instead of moving there.
    motion_.setPresented(model_.isPresented.get() ? 1 : 0, EdgeHUDAnimation::none());
    motion_.setNudge(model_.nudgeY.get(), EdgeHUDAnimation::none());
    motion_.setProgress(model_.progress.get().value_or(0), EdgeHUDAnimation::none());
    followValue();
    connections_.push_back(model_.isPresented.observe([this](bool presented) {
        // presentAnimation is read when the change arrives, so it must be in place by then; the
        // same goes for nudgeAnimation below.
        motion_.setPresented(presented ? 1 : 0, model_.presentAnimation);
        followValue();
        wake();
    }));
    connections_.push_back(model_.nudgeY.observe([this](double y) {
        motion_.setNudge(y, model_.nudgeAnimation);
        wake();
    }));
    connections_.push_back(model_.progress.observe([this](const std::optional<double>& progress) {
        // Without progress the fill heads for 0.
        motion_.setProgress(progress.value_or(0), EdgeHUDMotion::progressAnimation(reduceMotion()));
        wake();
    }));
    // Side, symbol and note have no motion of their own, so a repaint is enough. The value's text
    // and the unavailable reason both decide which digits show, so they go through the motion as
    // well.
    const auto repaint = [this](const auto&) { update(); };
    const auto value = [this](const auto&) {
        followValue();
        wake();
    };
    connections_.push_back(model_.side.observe(repaint));
    connections_.push_back(model_.symbol.observe(repaint));
    connections_.push_back(model_.valueText.observe(value));
    connections_.push_back(model_.note.observe(repaint));
    connections_.push_back(model_.unavailable.observe(value));
}

EdgeHUDWidget::~EdgeHUDWidget() = default;

EdgeHUD::PanelFactory EdgeHUDWidget::panelFactory(std::shared_ptr<ui::QtOverlayPanels> panels,
                                                  std::shared_ptr<AccessibilitySettings> accessibility,
                                                  std::shared_ptr<Scheduler> scheduler,
                                                  std::shared_ptr<const Clock> clock) {
    return [=](const Rect& frame, EdgeHUDModel& model) -> std::unique_ptr<ClickThroughPanel> {
        if (!panels) return nullptr;
        auto widget = std::make_unique<EdgeHUDWidget>(model, accessibility, scheduler, clock, panels->desktop());
        // Taken before the move, which leaves `widget` null; the object itself stays where it is,
        // so the reference remains good while the panel keeps the widget.
        ui::PanelShowThrough& showThrough = widget->showThrough();
        return panels->makeContentPanel(frame, std::move(widget), &showThrough);
    };
}

// Read anew on each call, so a changed setting counts from the next use; without settings, motion
// isn't reduced.
bool EdgeHUDWidget::reduceMotion() const { return accessibility_ && accessibility_->current().reduceMotion; }

void EdgeHUDWidget::followValue() {
    const bool shown = model_.isPresented.get() && !model_.unavailable.get();
    motion_.setValue(shown ? std::optional(model_.valueText.get()) : std::nullopt, reduceMotion());
}

void EdgeHUDWidget::wake() {
    // Needed even at rest: a target set without animation is reached at once and gets no frame.
    update();
    // A running ticker is left alone along with lastFrame_, so a new target in mid-motion neither
    // adds a second ticker nor loses time.
    if (ticker_.isActive() || motion_.isResting()) return;
    // Starts the count here, or the first step would include the whole idle time.
    lastFrame_ = clock_->now();
    ticker_ = scheduler_->every(kFrameInterval, [this] { frame(); });
}

void EdgeHUDWidget::frame() {
    const double now = clock_->now();
    // A late frame moves at most two frames' worth, so a stall never makes the capsule jump.
    motion_.step(std::clamp(now - lastFrame_, 0.0, 2 * kFrameInterval));
    lastFrame_ = now;
    update();
    // Comes after update(), so the resting pose is still painted.
    if (motion_.isResting()) ticker_.cancel();
}

void EdgeHUDWidget::paintEvent(QPaintEvent*) {
    const EdgeHUDLook look = EdgeHUDLook::make(model_);
    setAccessibleName(QString::fromStdString(look.accessibilityLabel));
    RingGlassLook::Environment environment;
    // Nothing frosts behind a small HUD panel: its glass is the gradient that reads as glass on its own.
    environment.backdropAvailable = false;
    // Its white ink is made for dark glass, whatever the desktop's scheme.
    environment.systemScheme = ColorScheme::dark;
    environment.reduceTransparency = accessibility_ && accessibility_->current().reduceTransparency;
    QPainter painter(this);
    // The ground lies under the capsule, so it has to be painted first.
    showThrough_.paintGround(painter);
    EdgeHUDPainter::paint(painter, QRectF(rect()), look,
                          {motion_.presented(), motion_.nudgeY(), motion_.progress(), reduceMotion(),
                           motion_.valueRoll()},
                          RingGlassLook::surface(false, false, environment));
}

} // namespace orvane
