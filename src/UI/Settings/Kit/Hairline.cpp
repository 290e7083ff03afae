/*
 * Paints a separator along the top or left edge of a widget that is one logical pixel thick and
 * stretches along its orientation.
 */
#include "UI/Settings/Kit/Hairline.hpp"

#include "UI/Brand/OrvaneAccent.hpp"
#include "UI/Settings/Kit/KitCapsule.hpp"

#include <QPainter>

namespace orvane {

Hairline::Hairline(Qt::Orientation orientation, Opacity opacity, QWidget* parent)
    : QWidget(parent), orientation_(orientation), opacity_(opacity) {
    // Mouse events pass through to whatever lies beneath the line.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (orientation_ == Qt::Horizontal) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(1);
    } else {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        setFixedWidth(1);
    }
}

QSize Hairline::sizeHint() const { return {1, 1}; }

void Hairline::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor color = KitCapsule::neutral(OrvaneAccent::isDark(palette()), opacity_.dark, opacity_.light);
    // Exactly one device pixel.
    const double ratio = devicePixelRatioF();
    // Painting uses logical units, so at a ratio of 2 the line is 0.5 thick and the rest of the
    // widget's single pixel stays unpainted.
    const double thickness = ratio > 1 ? 1.0 / ratio : 1.0;
    if (orientation_ == Qt::Horizontal) {
        painter.fillRect(QRectF(0, 0, width(), thickness), color);
    } else {
        painter.fillRect(QRectF(0, 0, thickness, height()), color);
    }
}

} // namespace orvane
