#pragma once

#include "UI/Panels/RegionSelectionLook.hpp"

#include <QImage>
#include <QPainter>

namespace orvane::ui {

// Draws the region selection: the desktop picture dimmed everywhere but in the selection, the selection's frame and
// size, and the hint. In the picture's pixels.
class RegionSelectionPainter {
public:
    static void paint(QPainter& painter, const QImage& picture, const RegionSelectionLook& look);
};

} // namespace orvane::ui
