#include "UI/Popover/PopoverBanner.hpp"

#include "UI/Popover/PopoverInk.hpp"

#include <QPainter>
#include <QPainterPath>

namespace orvane {

PopoverBanner::PopoverBanner(QWidget* parent) : QWidget(parent) {}

void PopoverBanner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath plate;
    plate.addRoundedRect(QRectF(rect()), 8, 8);
    QColor fill = PopoverInk::color(PopoverInk::Role::warning, palette());
    fill.setAlphaF(0.1f);
    painter.fillPath(plate, fill);
}

} // namespace orvane
