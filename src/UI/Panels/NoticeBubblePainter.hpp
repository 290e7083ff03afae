#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QString>

#include <optional>

namespace orvane::ui {

// The program's small dark rounded bubble with a line of white text, after a colour swatch when there is one: the
// notice panel, and the labels of the colour picker and the region selection.
class NoticeBubblePainter {
public:
    static constexpr int insetX = 16;
    static constexpr int insetY = 12;
    static constexpr int swatchSize = 20;
    static constexpr int spacing = 8;

    // The font of every bubble.
    static QFont font(const QFont& base);
    // The size a bubble needs for `text`.
    static QSize size(const QString& text, bool withSwatch, const QFont& font);
    static void paint(QPainter& painter, const QRectF& frame, const QString& text, const std::optional<QColor>& swatch,
                      const QFont& font, Qt::Alignment alignment = Qt::AlignLeft);
};

} // namespace orvane::ui
