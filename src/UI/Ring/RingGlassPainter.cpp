#include "UI/Ring/RingGlassPainter.hpp"

#include <QLinearGradient>

namespace orvane {

namespace {

QColor white(double alpha) { return QColor::fromRgbF(1, 1, 1, static_cast<float>(alpha)); }
QColor black(double alpha) { return QColor::fromRgbF(0, 0, 0, static_cast<float>(alpha)); }

// Light falls from the top-leading corner of the shape to its bottom-trailing one.
QLinearGradient diagonal(const QPainterPath& shape, const QColor& from, const QColor& middle, const QColor& to) {
    const QRectF bounds = shape.boundingRect();
    QLinearGradient gradient(bounds.topLeft(), bounds.bottomRight());
    gradient.setColorAt(0, from);
    gradient.setColorAt(0.5, middle);
    gradient.setColorAt(1, to);
    return gradient;
}

} // namespace

void RingGlassPainter::paint(QPainter& painter, const QPainterPath& shape, const RingGlassLook& look,
                             const QImage* frost, const QRectF& frostArea) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    switch (look.fill) {
    case RingGlassLook::Fill::solid: {
        const auto level = static_cast<float>(look.solidWhite);
        painter.fillPath(shape, QColor::fromRgbF(level, level, level));
        break;
    }
    case RingGlassLook::Fill::offscreen:
        painter.fillPath(shape, black(0.55));
        painter.fillPath(shape, diagonal(shape, white(0.2), black(0.45), white(0.08)));
        break;
    case RingGlassLook::Fill::frost:
        if (frost) {
            painter.save();
            painter.setClipPath(shape, Qt::IntersectClip);
            painter.drawImage(frostArea, *frost);
            painter.restore();
        }
        painter.fillPath(shape, black(frostVeil));
        break;
    }
    if (look.overlayBlack > 0) painter.fillPath(shape, black(look.overlayBlack));
    if (look.rimStroke) {
        QPen pen(QBrush(diagonal(shape, white(0.65), white(0.06), black(0.2))), 0.5);
        painter.strokePath(shape, pen);
    }
    painter.restore();
}

} // namespace orvane
