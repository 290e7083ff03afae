/*
 * Paints a rounded, translucent background behind whatever is laid out in it, with colours picked
 * at each paint from the palette's scheme.
 */
#include "UI/Settings/SliceEditor/SliceFieldSurface.hpp"

#include "UI/Brand/OrvaneAccent.hpp"

#include <QPainter>

namespace orvane {

SliceFieldSurface::SliceFieldSurface(double radius, double fillScale, QWidget* parent)
    : QWidget(parent), radius_(radius), fillScale_(fillScale) {}

QColor SliceFieldSurface::fill(bool dark) {
    return dark ? QColor::fromRgbF(1, 1, 1, 0.075f) : QColor::fromRgbF(0, 0, 0, 0.05f);
}

QColor SliceFieldSurface::edge(bool dark) {
    return dark ? QColor::fromRgbF(1, 1, 1, 0.09f) : QColor::fromRgbF(0, 0, 0, 0.08f);
}

void SliceFieldSurface::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = OrvaneAccent::isDark(palette());
    QColor surface = fill(dark);
    // Scales the fill's alpha alone and leaves the edge as it is: in the dark scheme a fillScale
    // of 0.5 turns 0.075 into 0.0375.
    surface.setAlphaF(surface.alphaF() * static_cast<float>(fillScale_));
    // The edge is stroked inside the shape, so the well keeps its size.
    const QRectF inside = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    painter.setPen(QPen(edge(dark), 0.5));
    painter.setBrush(surface);
    painter.drawRoundedRect(inside, radius_, radius_);
}

} // namespace orvane
