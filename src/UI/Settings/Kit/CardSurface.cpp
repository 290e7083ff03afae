#include "UI/Settings/Kit/CardSurface.hpp"

#include "UI/Brand/OrvaneAccent.hpp"
#include "UI/Settings/Kit/KitCapsule.hpp"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace orvane {

CardSurface::CardSurface(double radius, QWidget* parent) : QWidget(parent), radius_(radius) {}

void CardSurface::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = OrvaneAccent::isDark(palette());
    const QRectF box = QRectF(rect()).adjusted(1, 0.5, -1, -2);
    QPainterPath shape;
    shape.addRoundedRect(box, radius_, radius_);
    painter.fillPath(shape.translated(0, 1), QColor::fromRgbF(0, 0, 0, dark ? 0.22F : 0.035F));
    painter.fillPath(shape, dark ? KitCapsule::neutral(true, 0.045, 0) : palette().color(QPalette::Base));
    QLinearGradient edge(box.topLeft(), box.bottomLeft());
    edge.setColorAt(0, KitCapsule::neutral(dark, 0.13, 0.075));
    edge.setColorAt(1, KitCapsule::neutral(dark, 0.05, 0.095));
    painter.strokePath(shape, QPen(QBrush(edge), 0.5));
}

} // namespace orvane
