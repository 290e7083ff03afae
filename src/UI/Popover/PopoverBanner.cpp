#include "UI/Popover/PopoverBanner.hpp"

#include "UI/Popover/PopoverLabel.hpp"

#include <QPainter>
#include <QPainterPath>

namespace orvane {

PopoverBanner::PopoverBanner(std::string_view symbol, Qt::Alignment symbolAlignment, QWidget* parent)
    : QWidget(parent), row_(new QHBoxLayout(this)) {
    row_->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    row_->setSpacing(kSpacing);
    row_->addWidget(PopoverLabel::symbol(symbol, 15, PopoverInk::Role::warning, kSymbolWidth), 0, symbolAlignment);
}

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
