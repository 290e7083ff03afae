#pragma once

#include "Core/Math/Point.hpp"
#include "Core/Math/Size.hpp"

namespace orvane {

// An axis-aligned rectangle in the program's y-up global space: `x`, `y` is the bottom-left corner.
struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double minX() const { return x; }
    double minY() const { return y; }
    double maxX() const { return x + width; }
    double maxY() const { return y + height; }
    Size size() const { return {width, height}; }

    // Half-open, as screen frames are: a point on the shared edge of two screens belongs to one of them only.
    bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }

    friend bool operator==(const Rect&, const Rect&) = default;
};

} // namespace orvane
