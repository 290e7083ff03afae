/*
 * Builds the rounded outline that controls fill and stroke. The corner radius is half the box's
 * height, which makes both ends semicircles.
 */
#include "UI/Settings/Kit/KitCapsule.hpp"

namespace orvane {

QPainterPath KitCapsule::prepare(QPainter& painter, const QWidget& control, double disabledOpacity) {
    painter.setRenderHint(QPainter::Antialiasing);
    if (!control.isEnabled()) painter.setOpacity(disabledOpacity);
    // Half a pixel in on each side, so a one-pixel pen centred on the outline stays inside the
    // widget: 32 by 18 becomes 31 by 17, radius 8.5.
    const QRectF box = QRectF(control.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath capsule;
    capsule.addRoundedRect(box, box.height() / 2, box.height() / 2);
    return capsule;
}

QPainterPath KitCapsule::inset(const QRectF& box, double by) {
    const QRectF inner = box.adjusted(by, by, -by, -by);
    QPainterPath capsule;
    capsule.addRoundedRect(inner, inner.height() / 2, inner.height() / 2);
    return capsule;
}

QColor KitCapsule::neutral(bool dark, double darkAlpha, double lightAlpha) {
    return dark ? QColor::fromRgbF(1, 1, 1, static_cast<float>(darkAlpha))
                : QColor::fromRgbF(0, 0, 0, static_cast<float>(lightAlpha));
}

} // namespace orvane
