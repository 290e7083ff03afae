/*
 * Measures and paints a rounded notice with an optional colour swatch before its text. Both size
 * and paint measure through textSize with the same insets, so a caller that sizes a frame here
 * should paint with the same font and swatch choice. A frame of another size is accepted too: text
 * that does not fit is cut to one line with an ellipsis.
 */
#include "UI/Panels/NoticeBubblePainter.hpp"

#include <QFontMetrics>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace orvane::ui {
namespace {

constexpr int swatchRadius = 6;
constexpr int cornerRadius = 10;
constexpr int fontPoints = 13;

// The room `text` takes in `font`: one line when it fits in `maxWidth`, else the lines wrapped at word breaks (a word
// longer than `maxWidth` keeps its width). Rounded up, so drawing in that room never elides.
QSize textSize(const QString& text, const QFont& font, int maxWidth) {
    const QFontMetricsF metrics(font);
    const double line = metrics.horizontalAdvance(text);
    if (line <= maxWidth) return {int(std::ceil(line)), int(std::ceil(metrics.height()))};
    // The height of 1e6 is in effect no limit, so only the width decides where lines break.
    const QRectF wrapped = metrics.boundingRect(QRectF(0, 0, maxWidth, 1e6), Qt::TextWordWrap, text);
    return {int(std::ceil(wrapped.width())), int(std::ceil(wrapped.height()))};
}

} // namespace

QFont NoticeBubblePainter::font(const QFont& base) {
    QFont font = base;
    // Setting a point size replaces a pixel size the base font may have; the family is kept.
    font.setPointSize(fontPoints);
    font.setWeight(QFont::Medium);
    return font;
}

QSize NoticeBubblePainter::size(const QString& text, bool withSwatch, const QFont& font, int maxTextWidth) {
    const QSize content = textSize(text, font, maxTextWidth);
    // The swatch sets the height when it is taller than the text, and the insets are added around
    // the larger of the two.
    const int contentHeight = std::max(content.height(), withSwatch ? int(swatchSize) : 0);
    const int swatchWidth = withSwatch ? swatchSize + spacing : 0;
    return {insetX + swatchWidth + content.width() + insetX, insetY + contentHeight + insetY};
}

QPainterPath NoticeBubblePainter::outline(const QRectF& frame) {
    QPainterPath path;
    path.addRoundedRect(frame, cornerRadius, cornerRadius);
    return path;
}

void NoticeBubblePainter::paint(QPainter& painter, const QRectF& frame, const QString& text,
                                const std::optional<QColor>& swatch, const QFont& font, Qt::Alignment alignment) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(outline(frame), QColor(30, 30, 32, 235));
    // Only the sides are inset. The text is centred vertically and may use the frame's full
    // height, so a frame lower than size asks for can still show it whole.
    QRectF content = frame.adjusted(insetX, 0, -insetX, 0);
    if (swatch) {
        QPainterPath swatchPath;
        swatchPath.addRoundedRect(
            QRectF(content.x(), frame.y() + (frame.height() - swatchSize) / 2.0, swatchSize, swatchSize), swatchRadius,
            swatchRadius);
        painter.fillPath(swatchPath, *swatch);
        // setLeft keeps the right edge in place, so the text's width shrinks by the swatch and its
        // spacing before it is measured.
        content.setLeft(content.left() + swatchSize + spacing);
    }
    painter.setPen(Qt::white);
    painter.setFont(font);
    // A very narrow frame can leave no width or a negative one; the measuring width is then 1.
    const QSize needed = textSize(text, font, std::max(1, int(content.width())));
    // The needed size is rounded up to whole pixels, so half a pixel is allowed: 17 needed still
    // fits in a height of 16.7.
    if (needed.width() <= content.width() + 0.5 && needed.height() <= content.height() + 0.5) {
        painter.drawText(content, Qt::AlignVCenter | alignment | Qt::TextWordWrap, text);
    } else {
        painter.drawText(content, Qt::AlignVCenter | alignment,
                         QFontMetricsF(font).elidedText(text, Qt::ElideRight, content.width()));
    }
    painter.restore();
}

} // namespace orvane::ui
