#pragma once

#include "UI/Ring/RingGlassLook.hpp"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>

namespace orvane {

// Paints a glass surface exactly as its look says, over any shape.
class RingGlassPainter {
public:
    // How dark the frost is: the blurred backdrop seen through smoked glass.
    static constexpr double frostVeil = 0.3;

    // How a frost look's frost is laid into its shape.
    enum class Frost {
        picture, // the blurred backdrop, filled into the shape
        leftOut, // a hole that clears what lies below in the shape: the frost is filled beneath the whole glass later
    };

    // `frost` is the blurred backdrop covering `frostArea` (painter coordinates); it is needed only by a frost look.
    static void paint(QPainter& painter, const QPainterPath& shape, const RingGlassLook& look,
                      const QImage* frost = nullptr, const QRectF& frostArea = {}, Frost laid = Frost::picture);
    // Fills `shape` with the frost `frost` covering `frostArea` (painter coordinates).
    static void fillFrost(QPainter& painter, const QPainterPath& shape, const QImage& frost, const QRectF& frostArea);
};

} // namespace orvane
