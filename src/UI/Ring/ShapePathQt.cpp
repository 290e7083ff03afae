/*
 * Replays a ShapePath's elements in order on a QPainterPath, then carries over its fill rule.
 */
#include "UI/Ring/ShapePathQt.hpp"

namespace orvane {

QPainterPath toQPainterPath(const ShapePath& path) {
    QPainterPath out;
    const auto q = [](Point p) { return QPointF(p.x, p.y); };
    for (const auto& element : path.elements()) {
        const auto& p = element.points;
        switch (element.verb) {
        case ShapePath::Verb::move: out.moveTo(q(p[0])); break;
        case ShapePath::Verb::line: out.lineTo(q(p[0])); break;
        case ShapePath::Verb::quad: out.quadTo(q(p[0]), q(p[1])); break;
        case ShapePath::Verb::cubic: out.cubicTo(q(p[0]), q(p[1]), q(p[2])); break;
        case ShapePath::Verb::close: out.closeSubpath(); break;
        }
    }
    // Set in both cases because a new QPainterPath fills odd-even, while ShapePath starts as
    // nonZero, Qt's winding fill.
    out.setFillRule(path.fillRule == ShapePath::FillRule::evenOdd ? Qt::OddEvenFill : Qt::WindingFill);
    return out;
}

} // namespace orvane
