#pragma once

#include "Base/Math/Point.hpp"

#include <array>
#include <vector>

namespace orvane {

// An outline in view coordinates (y down), built by the Ring's shapes without any drawing library, so its geometry
// can be checked point by point; the drawing code turns it into the toolkit's own path.
class ShapePath {
public:
    enum class Verb { move, line, quad, cubic, close };
    struct Element {
        Verb verb;
        std::array<Point, 3> points; // line and move use the first; quad: control, end; cubic: two controls, end
        friend bool operator==(const Element&, const Element&) = default;
    };
    enum class FillRule { nonZero, evenOdd };

    void moveTo(Point p) { elements_.push_back({Verb::move, {p}}); }
    void lineTo(Point p) { elements_.push_back({Verb::line, {p}}); }
    void quadTo(Point control, Point end) { elements_.push_back({Verb::quad, {control, end}}); }
    void cubicTo(Point c1, Point c2, Point end) { elements_.push_back({Verb::cubic, {c1, c2, end}}); }
    void close() { elements_.push_back({Verb::close, {}}); }

    // A circular arc in screen angles (0 at 3 o'clock, growing clockwise on screen) from `start` to `end`, as cubic
    // pieces of at most a quarter turn; starts a new subpath when `startsSubpath`, else lines to the arc's start.
    void addArc(Point center, double radius, double start, double end, bool startsSubpath);

    const std::vector<Element>& elements() const { return elements_; }
    FillRule fillRule = FillRule::nonZero;

    friend bool operator==(const ShapePath&, const ShapePath&) = default;

private:
    std::vector<Element> elements_;
};

} // namespace orvane
