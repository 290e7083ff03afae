#include "UI/Onboarding/WelcomeProgressRow.hpp"

#include "UI/Brand/OrvaneAccent.hpp"
#include "UI/Onboarding/MixedColor.hpp"
#include "UI/Settings/Kit/KitColors.hpp"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <utility>

namespace orvane {

namespace {

void fillCapsule(QPainter& painter, const QRectF& box, const QColor& color) {
    QPainterPath capsule;
    capsule.addRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.fillPath(capsule, color);
}

} // namespace

WelcomeProgressRow::WelcomeProgressRow(WelcomeFlow& flow, const WelcomePageContext& context, QWidget* parent)
    : QWidget(parent), flow_(flow), context_(context) {
    setObjectName(QStringLiteral("welcomeProgress"));
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    frames_ = context_.motions.add([this](double now) {
        const bool moving = motion_.advance(now);
        update();
        return moving;
    });
    follow();
}

void WelcomeProgressRow::follow() {
    motion_.moveTo(WelcomeFlow::position(flow_.step()), context_.isMotionReduced());
    setAccessibleName(QString::fromStdString(flow_.progressLabel()));
    if (!motion_.isResting()) context_.motions.wake();
    update();
}

QSize WelcomeProgressRow::sizeHint() const {
    return {static_cast<int>(std::ceil(motion_.rowWidth())), static_cast<int>(WelcomeProgressMotion::rowHeight)};
}

double WelcomeProgressRow::rowLeft() const { return (width() - motion_.rowWidth()) / 2; }

QRectF WelcomeProgressRow::pillRect(WelcomeStep step) const {
    const int pill = WelcomeFlow::position(step);
    return {rowLeft() + motion_.left(pill), 0, motion_.width(pill), WelcomeProgressMotion::rowHeight};
}

void WelcomeProgressRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = OrvaneAccent::isDark(palette());
    const QColor accent = OrvaneAccent::color(dark);
    const QColor plain = KitColors::at(palette().color(QPalette::WindowText), 0.14);
    const QColor earlier = KitColors::at(accent, 0.45);
    const double top = (WelcomeProgressMotion::rowHeight - WelcomeProgressMotion::capsuleHeight) / 2;
    for (int pill = 0; pill < WelcomeProgressMotion::pillCount; ++pill) {
        fillCapsule(painter,
                    {rowLeft() + motion_.left(pill), top, motion_.width(pill), WelcomeProgressMotion::capsuleHeight},
                    mixedColor(plain, earlier, motion_.earlier(pill)));
    }
    fillCapsule(painter,
                {rowLeft() + motion_.markerLeft(), top, motion_.markerWidth(), WelcomeProgressMotion::capsuleHeight},
                accent);
}

std::optional<WelcomeStep> WelcomeProgressRow::enabledPillAt(QPointF point) const {
    const auto pill = motion_.pillAt(point.x() - rowLeft());
    if (!pill) return std::nullopt;
    const auto step = WelcomeFlow::stepAt(*pill);
    if (!step || !flow_.isPillEnabled(*step)) return std::nullopt;
    return step;
}

void WelcomeProgressRow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    pressed_ = enabledPillAt(event->position());
}

void WelcomeProgressRow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const auto pressed = std::exchange(pressed_, std::nullopt);
    if (pressed && enabledPillAt(event->position()) == pressed) flow_.go(*pressed);
}

void WelcomeProgressRow::mouseMoveEvent(QMouseEvent* event) {
    setCursor(enabledPillAt(event->position()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

} // namespace orvane
