#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <limits>
#include <optional>

namespace orvane::ui {

// The program's small dark rounded bubble with white text, after a colour swatch when there is one: the notice
// panel, and the labels of the colour picker and the region selection. Text wider than the bubble wraps at word
// breaks when the bubble is tall enough for the lines, and is elided only when it is not.
class NoticeBubblePainter {
public:
    static constexpr int insetX = 16;
    static constexpr int insetY = 12;
    static constexpr int swatchSize = 20;
    static constexpr int spacing = 8;

    // The font of every bubble.
    static QFont font(const QFont& base);
    // The size a bubble needs for all of `text`, on one line or, past `maxTextWidth`, wrapped at word breaks.
    static QSize size(const QString& text, bool withSwatch, const QFont& font,
                      int maxTextWidth = std::numeric_limits<int>::max());
    // The bubble's rounded outline in `frame`.
    static QPainterPath outline(const QRectF& frame);
    static void paint(QPainter& painter, const QRectF& frame, const QString& text, const std::optional<QColor>& swatch,
                      const QFont& font, Qt::Alignment alignment = Qt::AlignLeft);
};

} // namespace orvane::ui
