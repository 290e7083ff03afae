#include "UI/Ring/RingText.hpp"

#include <QFontMetricsF>

#include <algorithm>

namespace orvane {

namespace {

// Fonts count points at 96 per inch.
constexpr double kPointsPerPixel = 72.0 / 96;

} // namespace

QFont RingText::font(double size, bool semibold, bool monospaced) {
    QFont font(monospaced ? QStringLiteral("monospace") : QStringLiteral("sans-serif"));
    font.setPointSizeF(size * kPointsPerPixel);
    font.setWeight(semibold ? QFont::DemiBold : QFont::Medium);
    return font;
}

void RingText::drawLine(QPainter& painter, const QString& text, QFont font, QPointF center, double maxWidth,
                        double minimumScale) {
    QFontMetricsF metrics(font);
    const double least = font.pointSizeF() * minimumScale;
    // A hinted face rounds its sizes, so a line shrunk by its measure may still be a little too wide: it shrinks
    // again, a few times at most.
    for (int tries = 0; tries < 4; ++tries) {
        const double width = metrics.horizontalAdvance(text);
        if (width <= maxWidth || font.pointSizeF() <= least) break;
        font.setPointSizeF(std::max(font.pointSizeF() * maxWidth / width, least));
        metrics = QFontMetricsF(font);
    }
    painter.setFont(font);
    const QString shown = metrics.elidedText(text, Qt::ElideRight, maxWidth);
    painter.drawText(QRectF(center.x() - maxWidth / 2, center.y() - metrics.height() / 2, maxWidth, metrics.height()),
                     Qt::AlignCenter, shown);
}

} // namespace orvane
