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

    // `frost` is the blurred backdrop covering `frostArea` (painter coordinates); it is needed only by a frost look.
    static void paint(QPainter& painter, const QPainterPath& shape, const RingGlassLook& look,
                      const QImage* frost = nullptr, const QRectF& frostArea = {});
};

} // namespace orvane
