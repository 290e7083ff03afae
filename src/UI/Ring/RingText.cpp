#include "UI/Ring/RingText.hpp"

#include <QFontMetricsF>
#include <QTextLayout>

#include <algorithm>
#include <vector>

namespace orvane {

namespace {

// Fonts count points at 96 per inch.
constexpr double kPointsPerPixel = 72.0 / 96;

// Where each line of `text` starts when it is wrapped at word boundaries (inside a word only when the word alone is
// wider) into lines of `width`.
std::vector<int> lineStarts(const QString& text, const QFont& font, double width) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    std::vector<int> starts;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        starts.push_back(line.textStart());
    }
    layout.endLayout();
    return starts;
}

// How much smaller each try at wrapping a text is than the one before.
constexpr double kShrinkStep = 0.05;

} // namespace

RingText::Wrapped RingText::wrap(const QString& text, QFont font, double maxWidth, int maxLines, double minimumScale) {
    const double full = font.pointSizeF();
    std::vector<int> starts = lineStarts(text, font, maxWidth);
    for (double scale = 1 - kShrinkStep; static_cast<int>(starts.size()) > maxLines && scale > minimumScale - 1e-9;
         scale -= kShrinkStep) {
        font.setPointSizeF(full * std::max(scale, minimumScale));
        starts = lineStarts(text, font, maxWidth);
    }
    Wrapped wrapped{font, {}};
    const int shown = std::min(static_cast<int>(starts.size()), maxLines);
    for (int i = 0; i < shown; ++i) {
        const bool last = i + 1 == shown;
        const int end = last ? static_cast<int>(text.size()) : starts[static_cast<std::size_t>(i) + 1];
        const QString line = text.mid(starts[static_cast<std::size_t>(i)], end - starts[static_cast<std::size_t>(i)]).trimmed();
        // The last line carries whatever did not fit, elided.
        wrapped.lines << (last ? QFontMetricsF(font).elidedText(line, Qt::ElideRight, maxWidth) : line);
    }
    return wrapped;
}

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

void RingText::drawRolling(QPainter& painter, const QString& text, const RollingDigits::Roll& roll, const QFont& font,
                           QPointF center, double maxWidth, const QColor& ink, const QColor& shade) {
    const QString before = QString::fromStdString(roll.from);
    const QFontMetricsF metrics(font);
    const double p = std::clamp(roll.progress, 0.0, 1.0);
    const double travel = roll.moves ? metrics.height() * 0.6 : 0;
    const bool aligned = text.size() == before.size();
    const auto faded = [](QColor color, double opacity) {
        color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
        return color;
    };
    const auto draw = [&](const QString& line, qsizetype i, double dy, double opacity) {
        const double left = center.x() - metrics.horizontalAdvance(line) / 2 + metrics.horizontalAdvance(line.left(i));
        const QRectF box(left, center.y() - metrics.height() / 2 + dy, metrics.horizontalAdvance(line.mid(i, 1)),
                         metrics.height());
        painter.setPen(faded(shade, opacity));
        painter.drawText(box.translated(0, 1), Qt::AlignCenter, line.mid(i, 1));
        painter.setPen(faded(ink, opacity));
        painter.drawText(box, Qt::AlignCenter, line.mid(i, 1));
    };
    painter.save();
    painter.setClipRect(QRectF(center.x() - maxWidth / 2, center.y() - metrics.height() / 2, maxWidth,
                               metrics.height() + 1),
                        Qt::IntersectClip);
    painter.setFont(font);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (aligned && text[i] == before[i]) {
            draw(text, i, 0, 1);
        } else {
            draw(text, i, travel * (1 - p), p);
        }
    }
    for (qsizetype i = 0; i < before.size(); ++i) {
        if (!aligned || text[i] != before[i]) draw(before, i, -travel * p, 1 - p);
    }
    painter.restore();
}

} // namespace orvane
