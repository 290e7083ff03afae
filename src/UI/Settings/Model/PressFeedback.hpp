#pragma once

#include "UI/Settings/Model/EaseOutMotion.hpp"
#include "UI/Settings/Model/OrvaneMotion.hpp"

namespace orvane {

// How a kit button answers the pointer: pressed, its label shrinks about its centre to 0.97 and dims to 0.92 on
// the press ease-out (under Reduce Motion it dims but keeps its size); hovered, its fill moves towards the hover
// fill on the hover ease-out, whatever Reduce Motion says. Time is the caller's monotonic seconds.
class PressFeedback {
public:
    static constexpr double kPressedScale = 0.97;
    static constexpr double kPressedOpacity = 0.92;

    void setPressed(bool pressed, double now, bool reduceMotion) {
        scale_.moveTo(pressed && !reduceMotion ? kPressedScale : 1, now, true);
        opacity_.moveTo(pressed ? kPressedOpacity : 1, now, true);
    }
    void setHovered(bool hovered, double now) { hover_.moveTo(hovered ? 1 : 0, now, true); }

    double scale(double now) const { return scale_.value(now); }
    double opacity(double now) const { return opacity_.value(now); }
    // 0 for the plain fill, 1 for the hover fill.
    double hover(double now) const { return hover_.value(now); }
    bool isMoving(double now) const { return scale_.isMoving(now) || opacity_.isMoving(now) || hover_.isMoving(now); }

private:
    EaseOutMotion scale_{OrvaneMotion::pressSeconds, 1};
    EaseOutMotion opacity_{OrvaneMotion::pressSeconds, 1};
    EaseOutMotion hover_{OrvaneMotion::hoverSeconds, 0};
};

} // namespace orvane
