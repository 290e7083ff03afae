#pragma once

#include <QPainter>
#include <QPalette>
#include <QRectF>

namespace orvane {

// The kit's card surface: a soft fill, an edge lighter at the top in the dark scheme, and a small shadow. Cards,
// tiles and the welcome flow's panels are drawn on it.
struct CardSurface {
    static void paint(QPainter& painter, const QRectF& box, double radius, const QPalette& palette);
};

} // namespace orvane
