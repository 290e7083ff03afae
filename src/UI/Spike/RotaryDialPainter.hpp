#pragma once

#include "UI/Spike/Model/RotaryDialModel.hpp"

#include <QRectF>

class QPainter;
class QPalette;

namespace orvane {

// Draws one frame of the test-spin pad: the pad's rounded surface, the dial's ticks, face and pointer in `dial`,
// and the counters over its centre, in the palette's ink.
struct RotaryDialPainter {
    static void paint(QPainter& painter, const QPalette& palette, const QRectF& pad, const QRectF& dial,
                      const RotaryDialModel& model, bool focused);
};

} // namespace orvane
