/*
 * Checks the outlines of the ring's shapes, each built as a ShapePath for a given rectangle and
 * partly converted to a QPainterPath, so that Qt can answer hit tests and give bounds. Expected
 * points mostly come from polar(), around the middle of the canvas. The rim is described by 180
 * displacements, 2° apart, which are added to a plain radius of 150.
 */
#include "UI/Ring/RingDropletShape.hpp"
#include "UI/Ring/RingHubArc.hpp"
#include "UI/Ring/RingRimDividers.hpp"
#include "UI/Ring/RingRimHighlight.hpp"
#include "UI/Ring/RingRimShape.hpp"
#include "UI/Ring/ShapePathQt.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace orvane {
namespace {

using std::numbers::pi;
const Rect canvas{{0, 0}, 680, 680};
const Point centre{340, 340};

// The point at angle θ from 12 o'clock (clockwise) and radius r around the canvas centre, y down.
Point polar(double theta, double r) { return {340 + std::sin(theta) * r, 340 - std::cos(theta) * r}; }

void expectNear(Point actual, Point expected, double tolerance = 1e-9) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// Every end point of a path (the on-curve points).
std::vector<Point> endPoints(const ShapePath& path) {
    std::vector<Point> points;
    for (const auto& e : path.elements()) {
        switch (e.verb) {
        case ShapePath::Verb::move:
        case ShapePath::Verb::line: points.push_back(e.points[0]); break;
        // Control points are stored ahead of the end point, so the on-curve point is the last one:
        // index 1 for a quad, 2 for a cubic.
        case ShapePath::Verb::quad: points.push_back(e.points[1]); break;
        case ShapePath::Verb::cubic: points.push_back(e.points[2]); break;
        case ShapePath::Verb::close: break;
        }
    }
    return points;
}

TEST(RingRimShape, IsTheDisplacedRimAroundAnOpenHole) {
    std::vector<double> displacement(180, 0);
    displacement[45] = 20; // 90°, 3 o'clock
    const RingRimShape shape{displacement, 56};
    const ShapePath path = shape.path(canvas);
    EXPECT_EQ(path.fillRule, ShapePath::FillRule::evenOdd);
    // The control points are the samples: sample 45 sits at radius 170 at 3 o'clock, sample 0 at 150 at the top.
    expectNear(path.elements()[46].points[0], polar(pi / 2, 170));
    // One element precedes the samples, so sample i is read from element i + 1.
    expectNear(path.elements()[1].points[0], polar(0, 150));

    const QPainterPath qt = toQPainterPath(path);
    EXPECT_TRUE(qt.contains(QPointF(340 + 100, 340)));  // on the annulus
    // A curve need not reach its control point at 170, so the probe sits at 162, past the plain
    // 150 but well short of the peak.
    EXPECT_TRUE(qt.contains(QPointF(340 + 162, 340)));  // inside the bulge
    EXPECT_FALSE(qt.contains(QPointF(340, 340 - 162))); // beyond the plain rim
    EXPECT_FALSE(qt.contains(QPointF(340, 340)));       // the hub stays open
    EXPECT_FALSE(qt.contains(QPointF(340 + 54, 340)));
    EXPECT_TRUE(qt.contains(QPointF(340 + 58, 340)));
    // Open under the winding rule too: the hole runs the other way round.
    QPainterPath winding = qt;
    // Opposite directions cancel to a winding count of 0 in the hub; two outlines running the same
    // way would add up and fill it.
    winding.setFillRule(Qt::WindingFill);
    EXPECT_FALSE(winding.contains(QPointF(340, 340)));
}

TEST(RingRimShape, AListOfAnotherLengthDrawsThePlainCircle) {
    // The 179 values of 30 would push the rim out to 180 if they were used, so a radius of 150
    // proves the list was ignored.
    for (const auto& displacement : {std::vector<double>(180, 0), std::vector<double>(179, 30), std::vector<double>{}}) {
        const ShapePath path = RingRimShape{displacement, 40}.path(canvas);
        for (int i = 0; i < 180; ++i) expectNear(path.elements()[i + 1].points[0], polar(i * 2 * pi / 180, 150));
        // The hole is a circle of its radius.
        const auto points = endPoints(path);
        // The rim accounts for the first 181 end points, its start and one per sample, so the hole
        // begins at index 181.
        for (std::size_t i = 181; i < points.size(); ++i) EXPECT_NEAR(distance(points[i], centre), 40, 1e-9);
    }
}

TEST(RingRimDividers, RunFromTheHubToJustInsideTheRim) {
    const ShapePath path = RingRimDividers{std::vector<double>(180, 0)}.path(canvas);
    ASSERT_EQ(path.elements().size(), 16u);
    for (int i = 0; i < 8; ++i) {
        // Taking off 45° puts the first divider at -22.5° and the last at 292.5°, halfway between
        // multiples of 45°.
        const double theta = (22.5 + 45 * i) * pi / 180 - pi / 4;
        expectNear(path.elements()[2 * i].points[0], polar(theta, 69));
        expectNear(path.elements()[2 * i + 1].points[0], polar(theta, 148));
        EXPECT_EQ(path.elements()[2 * i].verb, ShapePath::Verb::move);
    }
    std::vector<double> bulge(180, 10);
    // A uniform bulge of 10 moves the outer end from 148 to 158, so the gap of 2 to the rim is
    // kept.
    expectNear(RingRimDividers{bulge}.path(canvas).elements()[1].points[0], polar(-pi / 8, 158));
}

TEST(RingRimHighlight, SpansPointFourRadiansEitherSide) {
    const ShapePath path = RingRimHighlight{std::vector<double>(180, 0), 0}.path(canvas);
    const auto points = endPoints(path);
    // An odd count puts a point exactly on the highlight's own angle: index 12 has twelve points
    // on either side.
    ASSERT_EQ(points.size(), 25u);
    expectNear(points.front(), polar(-0.4, 148.5));
    expectNear(points[12], polar(0, 148.5));
    expectNear(points.back(), polar(0.4, 148.5));
    EXPECT_NE(path.elements().back().verb, ShapePath::Verb::close);
}

TEST(RingHubArc, IsCentredOnItsAngleAtTheFramesEdge) {
    const Rect frame{{0, 0}, 128, 128};
    const ShapePath path = RingHubArc{pi / 2, 0.3}.path(frame);
    const auto points = endPoints(path);
    const Point c{64, 64};
    auto at = [&](double theta) { return Point{64 + std::sin(theta) * 64, 64 - std::cos(theta) * 64}; };
    expectNear(points.front(), at(pi / 2 - 0.3));
    expectNear(points.back(), at(pi / 2 + 0.3));
    for (const auto& p : points) EXPECT_NEAR(distance(p, c), 64, 1e-9);
    // Its middle really is on the circle: check a point of the Qt path halfway.
    const QPointF middle = toQPainterPath(path).pointAtPercent(0.5);
    // The tolerance is looser here because Bézier curves only approximate a circle between their
    // end points.
    EXPECT_NEAR(middle.x(), 128, 1e-3);
    EXPECT_NEAR(middle.y(), 64, 1e-3);
}

TEST(RingDropletShape, KeepsTheAreaAndStretchesAlongTheAxis) {
    const Rect frame{{0, 0}, 100, 100};
    const auto extent = [&](const RingFluidDroplet& droplet) {
        // boundingRect() measures the curve itself, whereas controlPointRect() could come out
        // larger.
        const QRectF bounds = toQPainterPath(RingDropletShape{droplet}.path(frame)).boundingRect();
        return bounds;
    };
    const QRectF round = extent({0, {}, 40, 0, 0, 1});
    EXPECT_NEAR(round.width(), 40, 1e-6);
    EXPECT_NEAR(round.height(), 40, 1e-6);
    EXPECT_NEAR(round.center().x(), 50, 1e-9);

    const QRectF stretched = extent({0, {}, 40, 1, 0, 1});
    // A stretch of 1 doubles the length and halves the width: 80 × 20 covers the same 1600 as 40 ×
    // 40.
    EXPECT_NEAR(stretched.width(), 80, 1e-6);
    EXPECT_NEAR(stretched.height(), 20, 1e-6);
    // A quarter turn swaps the two extents, which shows that the angle turns the stretch axis.
    const QRectF turned = extent({0, {}, 40, 1, pi / 2, 1});
    EXPECT_NEAR(turned.width(), 20, 1e-6);
    EXPECT_NEAR(turned.height(), 80, 1e-6);
}

} // namespace
} // namespace orvane
