#pragma once

#include "UI/Ring/RollingDigits.hpp"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPointF>
#include <QString>
#include <QStringList>

namespace orvane {

// Text on a Ring's canvas, where sizes are canvas points drawn one to a pixel before the host's scale.
struct RingText {
    // The system font at `size` points, semibold or medium, optionally monospaced.
    static QFont font(double size, bool semibold, bool monospaced);
    // A line of text centred on `center`, shrunk down to `minimumScale` of its size to fit, then elided.
    static void drawLine(QPainter& painter, const QString& text, QFont font, QPointF center, double maxWidth,
                         double minimumScale);

    // Text wrapped at word boundaries into at most `maxLines` lines of `maxWidth`: at the largest size down to
    // `minimumScale` of the font's at which the whole text fits, else at the smallest with the last line ending
    // in "…".
    struct Wrapped {
        QFont font;
        QStringList lines;
    };
    static Wrapped wrap(const QString& text, QFont font, double maxWidth, int maxLines, double minimumScale);

    // A line of `text` whose digits are rolling (`roll`), centred on `center`, in `ink` over its `shade` a point
    // below: each character that differs from the one at its place in the text before leaves upwards and fades as
    // its successor comes up from below (or, without motion, they cross-fade in place); the characters that stay are
    // drawn still. Text of another length changes as a whole. The roll stays inside the line's own box, `maxWidth`
    // wide (and its shadow), clear of the lines above and below.
    static void drawRolling(QPainter& painter, const QString& text, const RollingDigits::Roll& roll, const QFont& font,
                            QPointF center, double maxWidth, const QColor& ink, const QColor& shade);
};

} // namespace orvane
