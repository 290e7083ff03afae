#pragma once

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace orvane {

// The capsule the kit's controls are drawn on, and the neutral greys that fill and edge it.
struct KitCapsule {
    // Prepares the painter for a control (smooth edges, faded while disabled) and returns the control's capsule.
    static QPainterPath prepare(QPainter& painter, const QWidget& control);
    // White in the dark scheme, black in the light one, each at its own opacity.
    static QColor neutral(bool dark, double darkAlpha, double lightAlpha);
};

} // namespace orvane
