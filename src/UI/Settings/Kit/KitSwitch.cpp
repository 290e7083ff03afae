/*
 * Draws a checkable button as a sliding switch, reading the checked state, focus and palette
 * afresh at each paint. The base class does the toggling; the knob jumps between its two places
 * without animation.
 */
#include "UI/Settings/Kit/KitSwitch.hpp"

#include "UI/Brand/NeutralButtonStyle.hpp"
#include "UI/Settings/Kit/KitCapsule.hpp"
#include "UI/Brand/OrvaneAccent.hpp"

namespace orvane {

KitSwitch::KitSwitch(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setProperty(NeutralButtonStyle::ownStyleProperty, true);
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the switch but a click does not give it focus, so clicking brings up no ring.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize KitSwitch::sizeHint() const { return {32, 18}; }

void KitSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool dark = OrvaneAccent::isDark(palette());
    const QPainterPath capsule = KitCapsule::prepare(painter, *this);
    painter.fillPath(capsule, isChecked() ? OrvaneAccent::color(dark)
                                          : KitCapsule::neutral(dark, 0.25, 0.16));
    if (hasFocus()) painter.strokePath(capsule, QPen(OrvaneAccent::color(dark), 1.5));
    const double side = height() - 4.0;
    // At 32 by 18 the knob is 14 wide and starts at 16 when on, at 2 when off.
    const double x = isChecked() ? width() - 2.0 - side : 2.0;
    const QRectF knob(x, 2, side, side);
    painter.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    painter.setBrush(Qt::white);
    painter.drawEllipse(knob);
}

} // namespace orvane
