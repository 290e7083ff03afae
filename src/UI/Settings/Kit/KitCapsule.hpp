#pragma once

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace orvane {

// The capsule the kit's controls are drawn on, and the neutral greys that fill and edge it.
struct KitCapsule {
    // Prepares the painter for a control (smooth edges, drawn at `disabledOpacity` while disabled) and returns the
    // control's capsule.
    static QPainterPath prepare(QPainter& painter, const QWidget& control, double disabledOpacity = 0.45);
    // The capsule of `box` drawn `by` inside its edge, for a hairline that stays within the control.
    static QPainterPath inset(const QRectF& box, double by);
    // White in the dark scheme, black in the light one, each at its own opacity.
    static QColor neutral(bool dark, double darkAlpha, double lightAlpha);
};

} // namespace orvane
