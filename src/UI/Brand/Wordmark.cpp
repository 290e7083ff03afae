/*
 * Composes the logotype from two drawings, letters tinted with an ink and a tick laid over them
 * untinted. The widget composes it afresh on every paint, so a changed ink, palette or pixel ratio
 * shows at the next one.
 */
#include "UI/Brand/Wordmark.hpp"

#include "UI/Brand/BrandArtwork.hpp"

#include <QPainter>

#include <cmath>

namespace orvane {

Wordmark::Wordmark(double height, std::optional<QColor> ink, QWidget* parent)
    : QWidget(parent), height_(height), ink_(std::move(ink)) {
    setAccessibleName(QStringLiteral("Orvane"));
    setFixedSize(sizeHint());
}

void Wordmark::setInk(std::optional<QColor> ink) {
    ink_ = std::move(ink);
    update();
}

QSize Wordmark::sizeHint() const {
    const QSizeF natural = BrandArtwork::naturalSize("WordmarkInk");
    // Artwork of 300 by 60 at height 20 gives a width of 100. Without artwork the width equals the
    // height.
    const double width = natural.height() > 0 ? height_ * natural.width() / natural.height() : height_;
    return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height_))};
}

QImage Wordmark::image(double height, const QColor& ink, double pixelRatio) {
    const QSizeF natural = BrandArtwork::naturalSize("WordmarkInk");
    const double width = natural.height() > 0 ? height * natural.width() / natural.height() : height;
    const QSize pixels(static_cast<int>(std::ceil(width * pixelRatio)), static_cast<int>(std::ceil(height * pixelRatio)));
    // The letters are a template: only their shape counts, filled with the ink.
    QImage letters = BrandArtwork::render("WordmarkInk", pixels);
    {
        // The block ends this painter before the next one opens, since an image takes one painter
        // at a time. SourceIn keeps the letters' alpha and replaces their colour.
        QPainter fill(&letters);
        fill.setCompositionMode(QPainter::CompositionMode_SourceIn);
        fill.fillRect(letters.rect(), ink);
    }
    QPainter painter(&letters);
    painter.drawImage(0, 0, BrandArtwork::render("WordmarkTick", pixels));
    painter.end();
    // The ratio is set last, so the steps above work in plain pixels.
    letters.setDevicePixelRatio(pixelRatio);
    return letters;
}

void Wordmark::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), image(height_, ink_.value_or(palette().color(QPalette::WindowText)), devicePixelRatioF()));
}

} // namespace orvane
