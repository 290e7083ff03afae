/*
 * Feeds simulated finger positions to a spin-centre estimator and checks the centre it returns. A
 * point becomes an anchor when it is far enough from the last one; once three are held, the circle
 * through them offers a centre, which is refused, clamped, adopted or blended depending on its
 * radius, its place and whether an estimate was made before. Anchors and the seeded flag persist
 * between calls, so the order of updates within a test matters, and tests that keep state start
 * from a fresh object.
 */
#include "Core/Math/AdaptiveSpinCenter.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace orvane {
namespace {

Point onCircle(Point center, double radius, double degrees) {
    const double a = degrees * std::numbers::pi / 180;
    return {center.x + radius * std::cos(a), center.y + radius * std::sin(a)};
}

TEST(AdaptiveSpinCenter, Circumcircle) {
    const auto circle = AdaptiveSpinCenter::circumcircle({1, 0}, {0, 1}, {-1, 0});
    ASSERT_TRUE(circle);
    EXPECT_NEAR(circle->center.x, 0, 1e-12);
    EXPECT_NEAR(circle->center.y, 0, 1e-12);
    EXPECT_NEAR(circle->radius, 1, 1e-12);
    EXPECT_FALSE(AdaptiveSpinCenter::circumcircle({0, 0}, {0.5, 0.5}, {1, 1}));
    // A middle point just 0.000001 off the line is refused as well; it would give a finite but
    // enormous circle.
    EXPECT_FALSE(AdaptiveSpinCenter::circumcircle({0, 0}, {0.5, 0.500001}, {1, 1}));
}

TEST(AdaptiveSpinCenter, AnchorsNeedSpacingAndThreePoints) {
    AdaptiveSpinCenter spin;
    EXPECT_FALSE(spin.update({0.3, 0.5}));
    EXPECT_FALSE(spin.update({0.32, 0.5})); // 0.02 from the previous anchor
    EXPECT_EQ(spin.anchors().size(), 1u);
    EXPECT_FALSE(spin.update({0.4, 0.5}));
    EXPECT_FALSE(spin.update({0.5, 0.5})); // collinear
    EXPECT_FALSE(spin.hasSeededInitialEstimate());
    // Steps of 20° on radius 0.2 lie about 0.07 apart, which is spacing enough. With the three
    // anchors before them these ten make 13, of which 8 stay, the newest last.
    for (int i = 0; i < 10; ++i) spin.update(onCircle({0.5, 0.5}, 0.2, i * 20));
    EXPECT_EQ(spin.anchors().size(), 8u);
    EXPECT_NEAR(spin.anchors().back().x, onCircle({0.5, 0.5}, 0.2, 180).x, 1e-12);
}

TEST(AdaptiveSpinCenter, RejectsImplausibleRadiiAndClampsTheCentre) {
    struct Case {
        Point center;
        double radius;
        std::optional<Point> expected;
    };
    const Case cases[] = {
        {{0.5, 0.5}, 0.05, std::nullopt},
        {{0.5, 0.5}, 0.5, std::nullopt},
        {{0.05, 0.95}, 0.2, Point{0.12, 0.88}},
        {{0.4, 0.6}, 0.2, Point{0.4, 0.6}},
    };
    for (const auto& c : cases) {
        AdaptiveSpinCenter spin;
        std::optional<Point> result;
        // An estimate needs three anchors, so it is the result of the third update that counts.
        for (double deg : {-90.0, -60.0, -30.0}) result = spin.update(onCircle(c.center, c.radius, deg));
        ASSERT_EQ(result.has_value(), c.expected.has_value()) << c.radius;
        if (c.expected) {
            EXPECT_NEAR(result->x, c.expected->x, 1e-9);
            EXPECT_NEAR(result->y, c.expected->y, 1e-9);
        }
    }
}

TEST(AdaptiveSpinCenter, FirstEstimateReplacesLaterOnesBlend) {
    AdaptiveSpinCenter spin({0.5, 0.5});
    const Point real{0.4, 0.4};
    spin.update(onCircle(real, 0.2, 0));
    spin.update(onCircle(real, 0.2, 20));
    const auto first = spin.update(onCircle(real, 0.2, 40));
    ASSERT_TRUE(first);
    // Blending at 30 % from the starting 0.5 would give 0.47 here; 0.4 shows that the first
    // estimate was adopted whole.
    EXPECT_NEAR(first->x, 0.4, 1e-9);
    EXPECT_TRUE(spin.hasSeededInitialEstimate());

    // Once seeded, an estimate moves the centre 30 % of the way to the newest circle's centre.
    const Point moved{0.6, 0.4};
    spin.update(onCircle(moved, 0.2, 100));
    spin.update(onCircle(moved, 0.2, 120));
    // Read after two updates on the new circle, because circles through a mix of old and new
    // anchors may already have moved the centre.
    const Point before = spin.center();
    const auto second = spin.update(onCircle(moved, 0.2, 140));
    ASSERT_TRUE(second);
    EXPECT_NEAR(second->x, before.x + 0.3 * (0.6 - before.x), 1e-9);
    EXPECT_NEAR(second->y, before.y + 0.3 * (0.4 - before.y), 1e-9);
}

TEST(AdaptiveSpinCenter, PointNearTheEstimateChangesNothing) {
    AdaptiveSpinCenter spin;
    // A circle of radius 0.07 through the three anchors: the newest point is only 0.07 from the centre.
    spin.update(onCircle({0.5, 0.5}, 0.07, 0));
    spin.update(onCircle({0.5, 0.5}, 0.07, 40));
    EXPECT_FALSE(spin.update(onCircle({0.5, 0.5}, 0.07, 80)));
}

TEST(AdaptiveSpinCenter, ResetForgetsAnchorsAndSeed) {
    AdaptiveSpinCenter spin;
    for (double deg : {0.0, 20.0, 40.0}) spin.update(onCircle({0.5, 0.5}, 0.2, deg));
    spin.reset({0.3, 0.3});
    EXPECT_EQ(spin.center(), (Point{0.3, 0.3}));
    EXPECT_TRUE(spin.anchors().empty());
    EXPECT_FALSE(spin.hasSeededInitialEstimate());
}

} // namespace
} // namespace orvane
