#pragma once

#include <cmath>

namespace orvane {

// A point or offset of two doubles: normalized trackpad units, or points in the Ring's y-up space.
struct Point {
    double x = 0;
    double y = 0;

    friend bool operator==(const Point&, const Point&) = default;
    friend Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
    friend Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
    friend Point operator*(double s, Point p) { return {s * p.x, s * p.y}; }

    double length() const { return std::hypot(x, y); }
};

inline double distance(Point a, Point b) { return (a - b).length(); }

} // namespace orvane
