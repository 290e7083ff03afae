#include "UI/Panels/NoticeBubblePainter.hpp"

#include <QFontMetrics>
#include <QPainterPath>

#include <algorithm>

namespace orvane::ui {
namespace {

constexpr int swatchRadius = 6;
constexpr int cornerRadius = 10;
constexpr int fontPoints = 13;

} // namespace

QFont NoticeBubblePainter::font(const QFont& base) {
    QFont font = base;
    font.setPointSize(fontPoints);
    font.setWeight(QFont::Medium);
    return font;
}

QSize NoticeBubblePainter::size(const QString& text, bool withSwatch, const QFont& font) {
    const QFontMetrics metrics(font);
    const int contentHeight = std::max(metrics.height(), withSwatch ? int(swatchSize) : 0);
    const int swatchWidth = withSwatch ? swatchSize + spacing : 0;
    return {insetX + swatchWidth + metrics.horizontalAdvance(text) + insetX, insetY + contentHeight + insetY};
}

void NoticeBubblePainter::paint(QPainter& painter, const QRectF& frame, const QString& text,
                                const std::optional<QColor>& swatch, const QFont& font, Qt::Alignment alignment) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath background;
    background.addRoundedRect(frame, cornerRadius, cornerRadius);
    painter.fillPath(background, QColor(30, 30, 32, 235));
    QRectF content = frame.adjusted(insetX, 0, -insetX, 0);
    if (swatch) {
        QPainterPath swatchPath;
        swatchPath.addRoundedRect(
            QRectF(content.x(), frame.y() + (frame.height() - swatchSize) / 2.0, swatchSize, swatchSize), swatchRadius,
            swatchRadius);
        painter.fillPath(swatchPath, *swatch);
        content.setLeft(content.left() + swatchSize + spacing);
    }
    painter.setPen(Qt::white);
    painter.setFont(font);
    const QString shown = QFontMetrics(font).elidedText(text, Qt::ElideRight, int(content.width()));
    painter.drawText(content, Qt::AlignVCenter | alignment, shown);
    painter.restore();
}

} // namespace orvane::ui
