#pragma once

#include "Base/Math/Point.hpp"
#include "Base/Math/Size.hpp"

#include <algorithm>

namespace orvane {

// A rectangle in the model's global space: points, y up, `origin` at the bottom-left corner.
struct Rect {
    Point origin;
    double width = 0;
    double height = 0;

    friend bool operator==(const Rect&, const Rect&) = default;

    double minX() const { return origin.x; }
    double minY() const { return origin.y; }
    double maxX() const { return origin.x + width; }
    double maxY() const { return origin.y + height; }
    double midX() const { return origin.x + width / 2; }
    double midY() const { return origin.y + height / 2; }
    bool isEmpty() const { return !(width > 0 && height > 0); }

    // Edges count as inside on the low side only, so a point on a shared edge belongs to one rectangle.
    bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }

    // The overlap, empty (zero size at the origin) when there is none.
    Rect intersection(const Rect& other) const {
        const double x0 = std::max(minX(), other.minX());
        const double y0 = std::max(minY(), other.minY());
        const double x1 = std::min(maxX(), other.maxX());
        const double y1 = std::min(maxY(), other.maxY());
        if (x1 <= x0 || y1 <= y0) return {};
        return {{x0, y0}, x1 - x0, y1 - y0};
    }
    double area() const { return isEmpty() ? 0 : width * height; }
    Size size() const { return {width, height}; }
};

} // namespace orvane
