#include "UI/LiveRing/RingPanelWidget.hpp"

#include "UI/Ring/RingPresentation.hpp"
#include "UI/Ring/RingView.hpp"

#include <QMouseEvent>
#include <QPainter>

namespace orvane {

RingPanelWidget::RingPanelWidget(std::shared_ptr<Clock> clock) : clock_(std::move(clock)) {}

RingPanelWidget::~RingPanelWidget() { setContent(std::nullopt); }

void RingPanelWidget::prepareWindow() {
    if (frameClock_) return;
    winId(); // the frame clock follows the native window's update requests
    frameClock_ = std::make_shared<linux_platform::QtWindowFrameClock>(windowHandle(), clock_);
}

void RingPanelWidget::setContent(std::optional<RingPanelContent> content) {
    frames_ = Connection();
    if (content_ && content_->presentation) content_->presentation->motion().detach();
    content_ = std::move(content);
    if (content_ && content_->presentation) {
        prepareWindow();
        RingMotionDriver& motion = content_->presentation->motion();
        frames_ = motion.observeFrame([this](const RingFluid::Frame&) { update(); });
        motion.attach(frameClock_);
        motion.wake();
    }
    update();
}

void RingPanelWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (!content_ || !content_->presentation) return;
    const RingPresentation& model = *content_->presentation;
    const double scale = content_->scale;
    const double half = RingResolverConfiguration::canvasDiameter / 2;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2.0 - half * scale, height() / 2.0 - half * scale);
    painter.scale(scale, scale);
    RingViewModel::Environment environment;
    environment.appearance = content_->appearance;
    RingGlassLook::Environment glass;
    glass.material = content_->appearance.material;
    glass.scheme = content_->appearance.scheme;
    glass.systemScheme = ColorScheme::dark;
    // Nothing frosts behind the panel yet: the glass draws its own gradient.
    glass.backdropAvailable = false;
    RingView::paint(painter, RingViewModel::make(model, model.motion().frame(), environment),
                    RingView::Glass{glass, nullptr, scale * devicePixelRatioF(), &viewCache_});
    if (onPainted) onPainted();
}

void RingPanelWidget::mousePressEvent(QMouseEvent* event) {
    // Reached only in click-to-fire mode: otherwise the panel lets every click through.
    if (event->button() == Qt::LeftButton && content_ && content_->onClick) content_->onClick();
}

} // namespace orvane
