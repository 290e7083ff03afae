/*
 * Paints the picker from back to front: the desktop picture, the magnified pixels clipped to a
 * circle, the frames over them, then the label. The positions all come from the look, and each
 * save and restore pair keeps its clip, pens and antialiasing from reaching what is drawn next.
 */
#include "UI/Panels/ColorLoupePainter.hpp"

#include "UI/Panels/DesktopAreaRect.hpp"
#include "UI/Panels/NoticeBubblePainter.hpp"

#include <QApplication>
#include <QPainterPath>

namespace orvane::ui {

void ColorLoupePainter::paint(QPainter& painter, const QImage& picture, const ColorLoupeLook& look) {
    painter.drawImage(0, 0, picture);
    const QRectF loupe = toQRect(look.loupe);
    QPainterPath circle;
    circle.addEllipse(loupe);

    painter.save();
    painter.setClipPath(circle);
    // This dark ground stays visible where the source square runs past the picture's edge and the
    // loop skips the pixel.
    painter.fillRect(loupe, QColor(24, 24, 26));
    const QRect inside = picture.rect();
    for (int row = 0; row < ColorLoupeLook::gridSize; ++row) {
        for (int column = 0; column < ColorLoupeLook::gridSize; ++column) {
            const QPoint source(look.source.x + column, look.source.y + row);
            if (!inside.contains(source)) continue;
            // QColor built from a QRgb ignores alpha, so each cell is painted opaque.
            painter.fillRect(toQRect(look.cell(column, row)), QColor(picture.pixel(source)));
        }
    }
    // A faint grid shows where one pixel ends and the next begins.
    painter.setPen(QPen(QColor(0, 0, 0, 40), 1));
    // Only inner borders are drawn: 10 lines each way for 11 cells.
    for (int i = 1; i < ColorLoupeLook::gridSize; ++i) {
        const double x = loupe.x() + i * ColorLoupeLook::cellSize;
        const double y = loupe.y() + i * ColorLoupeLook::cellSize;
        painter.drawLine(QPointF(x, loupe.top()), QPointF(x, loupe.bottom()));
        painter.drawLine(QPointF(loupe.left(), y), QPointF(loupe.right(), y));
    }
    painter.restore();

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    // The pointer's pixel: a white frame with a dark edge, visible on any colour.
    const QRectF centre = toQRect(look.centreCell);
    painter.setPen(QPen(QColor(0, 0, 0, 160), 1));
    // Moved out by 1.5, the dark line covers 1 to 2 pixels outside the cell and meets the white
    // frame, whose 2 pixel pen reaches 1 pixel out.
    painter.drawRect(centre.adjusted(-1.5, -1.5, 1.5, 1.5));
    painter.setPen(QPen(Qt::white, 2));
    painter.drawRect(centre);
    painter.setPen(QPen(QColor(0, 0, 0, 120), 1));
    painter.drawEllipse(loupe.adjusted(-2, -2, 2, 2));
    painter.setPen(QPen(Qt::white, 3));
    // The ring covers radius 64 to 67, and so hides the clip's edge at 66.
    painter.drawEllipse(loupe.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.restore();

    std::optional<QColor> swatch;
    // The pointer was clamped to the size given to the look, so it is checked against the picture
    // itself; outside it, the label is drawn without a swatch.
    if (picture.rect().contains(look.pointerX, look.pointerY)) swatch = QColor(picture.pixel(look.pointerX, look.pointerY));
    NoticeBubblePainter::paint(painter, toQRect(look.label), QString::fromStdString(look.hint), swatch,
                               NoticeBubblePainter::font(QApplication::font()), Qt::AlignLeft);
}

} // namespace orvane::ui
