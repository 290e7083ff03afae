#pragma once

#include "UI/Edge/EdgeHUDLook.hpp"
#include "UI/Ring/RingGlassLook.hpp"
#include "UI/Ring/RollingDigits.hpp"

#include <QPainter>
#include <QPainterPath>
#include <QRectF>

#include <optional>

namespace orvane {

// Draws the HUD capsule: glass, the Knob's symbol, the bar, number or reason, and the note.
class EdgeHUDPainter {
public:
    // Where the capsule is, in motion: presented 0…1 (scale and opacity) and the end-stop offset (y down).
    struct Pose {
        double presented = 1;
        double nudgeY = 0;
        double progress = 0; // the bar's fill as it is animated
        bool reduceMotion = false;
        std::optional<RollingDigits::Roll> valueRoll; // while the value's digits roll
    };

    // All that paint() may cover in `panel`, in any pose: the capsule with its shadow.
    static QPainterPath outline(const QRectF& panel);
    // `panel` is the whole 92 × 246 panel; the capsule stands in its middle.
    static void paint(QPainter& painter, const QRectF& panel, const EdgeHUDLook& look, const Pose& pose,
                      const RingGlassLook& glass);
};

} // namespace orvane
