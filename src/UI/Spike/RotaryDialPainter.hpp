#pragma once

#include "UI/Spike/Model/RotaryDialModel.hpp"

#include <QColor>
#include <QPixmap>
#include <QRectF>

class QPainter;
class QPalette;

namespace orvane {

// Draws frames of the test-spin pad: the pad's rounded surface and the dial's face (kept as a picture between
// frames, since filling them is most of a frame's work), the ticks and pointer in `dial`, and the counters over its
// centre, in the palette's ink.
class RotaryDialPainter {
public:
    void paint(QPainter& painter, const QPalette& palette, const QRectF& pad, const QRectF& dial,
               const RotaryDialModel& model, bool focused);

private:
    struct BackgroundKey {
        QRectF pad;
        QRectF dial;
        double faceRadius = 0;
        qreal pixelRatio = 1;
        QColor ink;
        QColor outline;
        bool dark = false;
        bool operator==(const BackgroundKey&) const = default;
    };
    const QPixmap& background(const BackgroundKey& key, const RotaryDialModel& model);

    BackgroundKey key_;
    QPixmap background_;
};

} // namespace orvane
