#include "UI/Ring/RingGlassPainter.hpp"
#include "UI/Ring/GreyInk.hpp"

#include <QBrush>
#include <QLinearGradient>
#include <QTransform>

namespace orvane {

namespace {

// Light falls from the top-leading corner of the shape to its bottom-trailing one.
QLinearGradient diagonal(const QPainterPath& shape, const QColor& from, const QColor& middle, const QColor& to) {
    const QRectF bounds = shape.boundingRect();
    QLinearGradient gradient(bounds.topLeft(), bounds.bottomRight());
    gradient.setColorAt(0, from);
    gradient.setColorAt(0.5, middle);
    gradient.setColorAt(1, to);
    return gradient;
}

// `top` laid over `bottom` as one colour: a surface's layers are filled in one pass, since filling a large
// antialiased shape costs the same whatever its colour.
QColor over(const QColor& top, const QColor& bottom) {
    const float topAlpha = top.alphaF();
    const float bottomWeight = bottom.alphaF() * (1 - topAlpha);
    const float alpha = topAlpha + bottomWeight;
    if (alpha <= 0) return QColor::fromRgbF(0, 0, 0, 0);
    const auto mix = [&](float t, float b) { return (t * topAlpha + b * bottomWeight) / alpha; };
    return QColor::fromRgbF(mix(top.redF(), bottom.redF()), mix(top.greenF(), bottom.greenF()),
                            mix(top.blueF(), bottom.blueF()), alpha);
}

} // namespace

void RingGlassPainter::fillFrost(QPainter& painter, const QPainterPath& shape, const QImage& frost,
                                 const QRectF& frostArea) {
    // The frost filled into the shape alone: clipping a drawing of the whole picture would blend every pixel of the
    // canvas once per piece of glass.
    QBrush picture(frost);
    picture.setTransform(QTransform::fromTranslate(frostArea.x(), frostArea.y())
                             .scale(frostArea.width() / frost.width(), frostArea.height() / frost.height()));
    painter.fillPath(shape, picture);
}

void RingGlassPainter::paint(QPainter& painter, const QPainterPath& shape, const RingGlassLook& look,
                             const QImage* frost, const QRectF& frostArea, Frost laid) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QColor overlay = GreyInk::black(look.overlayBlack);
    switch (look.fill) {
    case RingGlassLook::Fill::solid: {
        const auto level = static_cast<float>(look.solidWhite);
        painter.fillPath(shape, over(overlay, QColor::fromRgbF(level, level, level)));
        break;
    }
    case RingGlassLook::Fill::offscreen: {
        // A dark base, the diagonal light over it, the overlay over both.
        const QColor base = GreyInk::black(0.55);
        const auto layered = [&](const QColor& light) { return over(overlay, over(light, base)); };
        painter.fillPath(shape, diagonal(shape, layered(GreyInk::white(0.2)), layered(GreyInk::black(0.45)),
                                         layered(GreyInk::white(0.08))));
        break;
    }
    case RingGlassLook::Fill::frost:
        if (laid == Frost::leftOut) {
            painter.save();
            painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
            painter.fillPath(shape, Qt::black);
            painter.restore();
        } else if (frost && !frost->isNull()) {
            fillFrost(painter, shape, *frost, frostArea);
        }
        painter.fillPath(shape, over(overlay, GreyInk::black(frostVeil)));
        break;
    }
    if (look.rimStroke) {
        QPen pen(QBrush(diagonal(shape, GreyInk::white(0.65), GreyInk::white(0.06), GreyInk::black(0.2))), 0.5);
        painter.strokePath(shape, pen);
    }
    painter.restore();
}

} // namespace orvane
