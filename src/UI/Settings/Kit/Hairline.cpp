#include "UI/Settings/Kit/Hairline.hpp"

#include "UI/Brand/OrvaneAccent.hpp"
#include "UI/Settings/Kit/KitCapsule.hpp"

#include <QPainter>

namespace orvane {

Hairline::Hairline(Qt::Orientation orientation, QWidget* parent) : QWidget(parent), orientation_(orientation) {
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
    const QColor color = KitCapsule::neutral(OrvaneAccent::isDark(palette()), 0.09, 0.08);
    // Half a point: one device pixel at 2.0 scale, a pixel of half the strength at 1.0.
    const double ratio = devicePixelRatioF();
    QColor drawn = color;
    if (ratio < 2) drawn.setAlphaF(color.alphaF() * static_cast<float>(ratio / 2));
    const double thickness = ratio < 2 ? 1.0 / ratio : 0.5;
    if (orientation_ == Qt::Horizontal) {
        painter.fillRect(QRectF(0, 0, width(), thickness), drawn);
    } else {
        painter.fillRect(QRectF(0, 0, thickness, height()), drawn);
    }
}

} // namespace orvane
