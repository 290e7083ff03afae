#include "Core/Ring/RingMarkerPlacement.hpp"
#include "Core/Ring/RingPlacement.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <numbers>

namespace orvane {
namespace {

const Size ringSize{680, 680};

// A 1440 × 900 main screen with a 25-point bar on top, and a 1920 × 1080 screen to its right.
const RingPlacement::Screen mainScreen{{{0, 0}, 1440, 900}, {{0, 0}, 1440, 875}};
const RingPlacement::Screen rightScreen{{{1440, 0}, 1920, 1080}, {{1440, 0}, 1920, 1080}};

TEST(RingPlacement, CentresOnTheAnchorAndSlidesInsideTheVisibleArea) {
    const std::vector screens{mainScreen, rightScreen};
    const struct {
        Point anchor;
        Rect expected;
    } cases[] = {
        {{720, 450}, {{380, 110}, 680, 680}},      // room all round
        {{10, 10}, {{0, 0}, 680, 680}},            // bottom-left corner
        {{1430, 890}, {{760, 195}, 680, 680}},     // top-right corner, under the bar
        {{1500, 1000}, {{1440, 400}, 680, 680}},   // on the right screen, near its left edge
        {{3350, 5}, {{2680, 0}, 680, 680}},        // far corner of the right screen
        {{-300, 450}, {{0, 110}, 680, 680}},       // left of every screen: the nearest one
        {{4000, 2000}, {{2680, 400}, 680, 680}},   // beyond the right screen's top-right corner
        {{2000, -50}, {{1660, 0}, 680, 680}},      // below the right screen
    };
    for (const auto& c : cases)
        EXPECT_EQ(RingPlacement::frame(c.anchor, ringSize, screens), c.expected) << c.anchor.x << ", " << c.anchor.y;
}

TEST(RingPlacement, ShrinksOnlyOnAScreenSmallerThanTheRing) {
    const RingPlacement::Screen small{{{0, 0}, 800, 600}, {{0, 0}, 800, 560}};
    EXPECT_EQ(RingPlacement::frame({400, 300}, ringSize, {small}), (Rect{{60, 0}, 680, 560}));
    EXPECT_EQ(RingPlacement::frame({400, 300}, {1020, 1020}, {small}), (Rect{{0, 0}, 800, 560}));
}

TEST(RingPlacement, PicksTheFirstOfEquallyNearScreensAndCentresWithoutScreens) {
    const RingPlacement::Screen left{{{0, 0}, 1000, 1000}, {{0, 0}, 1000, 1000}};
    const RingPlacement::Screen right{{{1200, 0}, 1000, 1000}, {{1200, 0}, 1000, 1000}};
    // The anchor sits in the 200-point gap, 100 points from each.
    EXPECT_EQ(RingPlacement::frame({1100, 500}, ringSize, {left, right}).minX(), 320);
    EXPECT_EQ(RingPlacement::frame({1100, 500}, ringSize, {right, left}).minX(), 1200);
    EXPECT_EQ(RingPlacement::frame({5, 5}, {10, 20}, {}), (Rect{{0, -5}, 10, 20}));
}

TEST(RingMarkerPlacement, HidesInTheDeadZoneAndStopsAtTheOuterRadius) {
    const RingResolverConfiguration configuration(RingDeadZone::standard, 60, 150, 8 * std::numbers::pi / 180,
                                                  135 * std::numbers::pi / 180);
    const Point anchor{500, 500};
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(RingMarkerPlacement::offset(anchor, {516, 500}, configuration), std::nullopt);
    EXPECT_EQ(RingMarkerPlacement::offset(anchor, {517, 500}, configuration), (Point{17, 0}));
    EXPECT_EQ(RingMarkerPlacement::offset(anchor, {500, 400}, configuration), (Point{0, -100}));
    const auto clamped = RingMarkerPlacement::offset(anchor, {800, 900}, configuration);
    ASSERT_TRUE(clamped);
    EXPECT_NEAR(clamped->x, 90, 1e-9);
    EXPECT_NEAR(clamped->y, 120, 1e-9);
    EXPECT_EQ(RingMarkerPlacement::offset(anchor, {inf, 500}, configuration), std::nullopt);

    const RingResolverConfiguration large(RingDeadZone::extraLarge, 60, 150, 0, std::numbers::pi / 2);
    EXPECT_EQ(RingMarkerPlacement::offset(anchor, {530, 500}, large), std::nullopt);
    EXPECT_EQ(RingMarkerPlacement::offset(anchor, {533, 500}, large), (Point{33, 0}));
}

} // namespace
} // namespace orvane
