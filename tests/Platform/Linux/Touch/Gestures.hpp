#pragma once

#include "EvdevRecording.hpp"

#include <numbers>

namespace orvane::testing {

inline constexpr double gestureDegree = std::numbers::pi / 180;

// Two fingers turning together around the pad's centre, half a turn in 6° steps, then both lifting.
inline EvdevRecording twoFingerCircle() {
    EvdevRecording r;
    const auto at = [](double degrees) { return std::pair{0.5 + 0.2 * std::cos(degrees * gestureDegree), 0.5 + 0.2 * std::sin(degrees * gestureDegree)}; };
    auto [x0, y0] = at(0);
    auto [x1, y1] = at(180);
    r.land(0, 40, x0, y0);
    r.land(1, 41, x1, y1);
    r.report();
    for (int deg = 6; deg <= 180; deg += 6) {
        std::tie(x0, y0) = at(deg);
        std::tie(x1, y1) = at(deg + 180);
        r.move(0, x0, y0);
        r.move(1, x1, y1);
        r.report();
    }
    r.lift(0);
    r.lift(1);
    r.report();
    return r;
}

// A thumb resting in the bottom-left corner (with a little jitter) while a second finger draws a third of a circle
// around (0.55, 0.5) in 3° steps; then the spinning finger lifts, and last the thumb.
inline EvdevRecording thumbRestGesture() {
    EvdevRecording r;
    r.land(0, 7, 0.05, 0.06, 150, 60);
    r.report();
    r.move(0, 0.051, 0.061);
    r.report();
    const auto at = [](double degrees) {
        return std::pair{0.55 + 0.22 * std::cos(degrees * gestureDegree), 0.5 + 0.22 * std::sin(degrees * gestureDegree)};
    };
    auto [x, y] = at(-100);
    r.land(1, 8, x, y);
    r.report();
    for (int deg = -97; deg <= 20; deg += 3) {
        std::tie(x, y) = at(deg);
        r.move(1, x, y);
        if (deg % 15 == 0) r.move(0, 0.05, 0.06); // the resting thumb wobbles a little
        r.report();
    }
    r.lift(1);
    r.report();
    r.lift(0);
    r.report();
    return r;
}

} // namespace orvane::testing
