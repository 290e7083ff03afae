/*
 * Works out the window rectangle by picking a screen for the anchor, shrinking the size to that
 * screen's visible area, and sliding each axis into it on its own.
 */
#include "Core/Ring/RingPlacement.hpp"

#include <algorithm>
#include <cmath>

namespace orvane {

namespace {

// Zero for a point inside or on the edge, since both differences are then at most 0.
double distanceTo(const Rect& rect, Point p) {
    const double dx = std::max({rect.minX() - p.x, p.x - rect.maxX(), 0.0});
    const double dy = std::max({rect.minY() - p.y, p.y - rect.maxY(), 0.0});
    return std::hypot(dx, dy);
}

const RingPlacement::Screen& screenFor(Point anchor, const std::vector<RingPlacement::Screen>& screens) {
    for (const auto& screen : screens) {
        if (screen.frame.contains(anchor)) return screen;
    }
    // front() needs a non-empty list, which frame() checks first.
    const RingPlacement::Screen* nearest = &screens.front();
    double best = distanceTo(nearest->frame, anchor);
    for (const auto& screen : screens) {
        const double d = distanceTo(screen.frame, anchor);
        if (d < best) {
            best = d;
            nearest = &screen;
        }
    }
    return *nearest;
}

// Centres a length on `centre`, then slides it inside [low, high].
double slide(double centre, double length, double low, double high) {
    // With length ≤ high − low both limits hold: centre 10, length 100 in [0, 500] starts at 0
    // instead of −40.
    return std::min(std::max(centre - length / 2, low), high - length);
}

} // namespace

Rect RingPlacement::frame(Point anchor, Size size, const std::vector<Screen>& screens) {
    if (screens.empty()) return {{anchor.x - size.width / 2, anchor.y - size.height / 2}, size.width, size.height};
    const Rect& visible = screenFor(anchor, screens).visibleFrame;
    // Shrinking first gives slide() a length that fits.
    const double width = std::min(visible.width, size.width);
    const double height = std::min(visible.height, size.height);
    return {{slide(anchor.x, width, visible.minX(), visible.maxX()), slide(anchor.y, height, visible.minY(), visible.maxY())},
            width, height};
}

} // namespace orvane
