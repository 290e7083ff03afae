#include "UI/Panels/RegionSelectionPainter.hpp"

#include "UI/Panels/DesktopAreaRect.hpp"
#include "UI/Panels/NoticeBubblePainter.hpp"

#include <QApplication>

namespace orvane::ui {

void RegionSelectionPainter::paint(QPainter& painter, const QImage& picture, const RegionSelectionLook& look) {
    painter.drawImage(0, 0, picture);
    // Dim all but the selection, so what will be read stands out as it is.
    QRegion dimmed(picture.rect());
    if (look.selection) dimmed -= toQRect(*look.selection);
    painter.save();
    painter.setClipRegion(dimmed, Qt::IntersectClip);
    painter.fillRect(picture.rect(), QColor(0, 0, 0, 110));
    painter.restore();

    const QFont font = NoticeBubblePainter::font(QApplication::font());
    if (look.selection && look.selection->width > 0 && look.selection->height > 0) {
        // Just outside the selection, so every selected pixel shows as it is.
        const QRect frame = toQRect(*look.selection).adjusted(-1, -1, 0, 0);
        painter.save();
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(0, 0, 0, 140), 1));
        painter.drawRect(frame.adjusted(-1, -1, 1, 1));
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRect(frame);
        painter.restore();
        NoticeBubblePainter::paint(painter, toQRect(look.sizeLabel), QString::fromStdString(look.sizeText),
                                   std::nullopt, font, Qt::AlignHCenter);
    }
    NoticeBubblePainter::paint(painter, toQRect(look.hintFrame), QString::fromStdString(look.hint), std::nullopt, font,
                               Qt::AlignHCenter);
}

} // namespace orvane::ui
