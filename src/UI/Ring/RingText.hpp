#pragma once

#include <QFont>
#include <QPainter>
#include <QPointF>
#include <QString>

namespace orvane {

// Text on a Ring's canvas, where sizes are canvas points drawn one to a pixel before the host's scale.
struct RingText {
    // The system font at `size` points, semibold or medium, optionally monospaced.
    static QFont font(double size, bool semibold, bool monospaced);
    // A line of text centred on `center`, shrunk down to `minimumScale` of its size to fit, then elided.
    static void drawLine(QPainter& painter, const QString& text, QFont font, QPointF center, double maxWidth,
                         double minimumScale);
};

} // namespace orvane
