/*
 * Paints the window colour over the whole widget, then a translucent accent gradient across its
 * top 180 pixels, stronger in the dark scheme.
 */
#include "UI/Settings/Kit/OrvaneCanvas.hpp"

#include "UI/Brand/OrvaneAccent.hpp"

#include <QLinearGradient>
#include <QPainter>

namespace orvane {

namespace {

constexpr double kBandHeight = 180;

} // namespace

OrvaneCanvas::OrvaneCanvas(QWidget* parent) : QWidget(parent) {}

void OrvaneCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    const bool dark = OrvaneAccent::isDark(palette());
    QColor top = OrvaneAccent::color(dark);
    top.setAlphaF(dark ? 0.045F : 0.025F);
    // The same accent at zero alpha, so only the opacity changes on the way down.
    QColor clear = top;
    clear.setAlphaF(0);
    QLinearGradient band(0, 0, 0, kBandHeight);
    band.setColorAt(0, top);
    band.setColorAt(1, clear);
    painter.fillRect(QRectF(0, 0, width(), kBandHeight), band);
}

} // namespace orvane
