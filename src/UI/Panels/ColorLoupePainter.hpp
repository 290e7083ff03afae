#pragma once

#include "UI/Panels/ColorLoupeLook.hpp"

#include <QImage>
#include <QPainter>

namespace orvane::ui {

// Draws the colour picker: the desktop picture, the round loupe with the pixels around the pointer magnified on a
// fine grid and the pointer's pixel framed, and the label below it. In the picture's pixels.
class ColorLoupePainter {
public:
    static void paint(QPainter& painter, const QImage& picture, const ColorLoupeLook& look);
};

} // namespace orvane::ui
