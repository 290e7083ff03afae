/*
 * Checks how a pointer position becomes a selection of slots and fan children, and which geometry
 * the configuration accepts. The resolver remembers its last selection, so the table test plants a
 * previous one, sets the fan gate, resolves one point and compares the result as short text such
 * as 2/1. The remaining tests cover the anchor, non-finite input, the layout of fan children and
 * the constructor's limits.
 */
#include "Core/Ring/RingResolver.hpp"

#include "Core/Ring/RingTestRings.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>

namespace orvane {
namespace {

constexpr double degree = std::numbers::pi / 180;

RingResolver::Configuration overlayGeometry() {
    return {RingDeadZone::standard, 60, 150, 8 * degree, 135 * degree};
}

// A point `distance` from the origin, `degrees` clockwise from straight up.
Point polar(double degrees, double distance) {
    // Sine feeds x and cosine feeds y, because the angle runs clockwise from the upward y axis.
    return {std::sin(degrees * degree) * distance, std::cos(degrees * degree) * distance};
}

// A slash follows the parent slot and a dash stands for no focus, so 2/- is an open fan with
// nothing focused.
std::string text(const RingSelection& s) {
    std::string out = s.path.empty() ? "" : std::to_string(s.path.front()) + "/";
    return out + (s.focused ? std::to_string(*s.focused) : "-");
}

struct ResolveCase {
    const char* name;
    // Hysteresis makes the result depend on this: at 31° slot 0 gives way to slot 1, while at 30°
    // it would still hold.
    RingSelection previous;
    double degrees;
    double distance;
    RingSelection expected;
    bool gatesFans = false;
    std::optional<int> openFan = std::nullopt;
};

const RingSelection none{};
RingSelection slot(int i) { return {{}, i}; }
RingSelection child(int parent, std::optional<int> i) { return {{parent}, i}; }

// Slots are 45° wide, so slot 0 ends at 22.5° and, while focused, holds until 30.5°. A focused
// child likewise holds the fan down to 150 - 8 = 142 points. The group's four children share 135°,
// 33.75° apiece, which puts the border between children 1 and 2 at 90°; child 2 therefore survives
// at 82.1° but not at 81.9°. The fan ends at 157.5°, so 160° falls to slot 4.
const ResolveCase resolveCases[] = {
    {"the dead zone's edge selects nothing", slot(0), 0, 16, none},
    {"just past the dead zone selects the slot", none, 0, 16.01, slot(0)},
    {"22.4° is still slot 0", none, 22.4, 100, slot(0)},
    {"22.6° is slot 1", none, 22.6, 100, slot(1)},
    {"a focused slot holds 8° past its border", slot(0), 30, 100, slot(0)},
    {"and lets go beyond that", slot(0), 31, 100, slot(1)},
    {"−170° wraps to slot 4", none, -170, 100, slot(4)},
    {"−22.6° wraps to slot 7", none, -22.6, 100, slot(7)},
    {"a previous index that is no slot is ignored", slot(9), 31, 100, slot(1)},
    {"beyond the outer radius enters the group's fan", slot(2), 90, 151, child(2, 2)},
    {"a focused child holds the fan 8 points inside", child(2, 2), 90, 142.01, child(2, 2)},
    {"and leaves it for the parent slot below that", child(2, 2), 90, 142, slot(2)},
    {"an opened fan without focus needs the full radius", child(2, std::nullopt), 90, 150, slot(2)},
    {"an opened fan focuses beyond it", child(2, std::nullopt), 90, 150.01, child(2, 2)},
    {"a focused child holds past its border", child(2, 2), 90 - 7.9, 200, child(2, 2)},
    {"and lets go of it beyond the hysteresis", child(2, 2), 90 - 8.1, 200, child(2, 1)},
    {"leaving the fan's angle returns to the sectors", child(2, 2), 160, 200, slot(4)},
    {"a Knob's quick levels form a fan", slot(3), 135, 200, child(3, 1)},
    {"an Action slot has no fan", slot(0), 0, 400, slot(0)},
    {"an unavailable slot has no fan", slot(6), 270, 400, slot(6)},
    {"a one-child fan always focuses child 0", slot(7), 315 + 60, 200, child(7, 0)},
    {"the other edge of a one-child fan", slot(7), 315 - 60, 200, child(7, 0)},
    {"a gated fan stays closed", slot(2), 90, 200, slot(2), true},
    {"a gated fan opens for its own slot only", slot(2), 90, 200, child(2, 2), true, 2},
    {"another slot's open fan does not help", slot(2), 90, 200, slot(2), true, 3},
};

class ResolveTable : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveTable, ResolvesAgainstThePreviousSelection) {
    const ResolveCase& c = GetParam();
    RingResolver resolver(overlayGeometry());
    resolver.reset(c.previous);
    resolver.setGatesFans(c.gatesFans);
    resolver.setOpenFan(c.openFan);
    const RingSelection result = resolver.resolve({0, 0}, polar(c.degrees, c.distance), test::testRing());
    EXPECT_EQ(text(result), text(c.expected)) << c.name;
    // The resolver must store what it returned, since the next resolve takes it as the previous
    // selection.
    EXPECT_EQ(text(resolver.selection()), text(result));
}

INSTANTIATE_TEST_SUITE_P(RingResolver, ResolveTable, ::testing::ValuesIn(resolveCases));

TEST(RingResolver, MeasuresFromTheAnchor) {
    RingResolver resolver(overlayGeometry());
    // The offset from the anchor is 17 points to the right, just past the dead zone at 90°. Taken
    // from the origin, the same pointer would lie elsewhere.
    EXPECT_EQ(text(resolver.resolve({500, 300}, {500 + 17, 300}, test::testRing())), "2");
    EXPECT_EQ(text(resolver.resolve({500, 300}, {500, 300 - 16}, test::testRing())), "-");
}

// A broken pointer and a broken anchor are treated alike: the focused index goes, but an open fan
// keeps its parent, so 2/1 becomes 2/-.
TEST(RingResolver, NonFiniteInputDropsTheFocusAndKeepsThePath) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    RingResolver resolver(overlayGeometry());
    resolver.reset(child(2, 1));
    EXPECT_EQ(text(resolver.resolve({0, 0}, {nan, 200}, test::testRing())), "2/-");
    resolver.reset(slot(3));
    EXPECT_EQ(text(resolver.resolve({inf, 0}, {0, 100}, test::testRing())), "-");
}

TEST(RingResolverConfiguration, PlacesFanChildrenApartEnoughForAHoveredBubble) {
    const auto geometry = overlayGeometry();
    for (int count = 1; count <= 6; ++count) EXPECT_DOUBLE_EQ(geometry.childRadius(count), 204) << count;
    // Eight children stand 16.875° apart, and 2 × 252.163 × sin(8.4375°) keeps their centres about
    // 74 points from each other. Six at radius 204 are already about 79.6 apart, so the radius
    // need not grow.
    EXPECT_NEAR(geometry.childRadius(8), 252.163, 0.001);
    // The first of four shares is centred half a share inside the fan's edge: 67.5 - 16.875 =
    // 50.625° before the slot's centre line.
    EXPECT_DOUBLE_EQ(geometry.childAngle(2, 0, 4), (90 - 50.625) * degree);
    const Point centre = geometry.childCenter(2, 0, 1);
    EXPECT_DOUBLE_EQ(centre.x, 204);
    EXPECT_NEAR(centre.y, 0, 1e-12);
}

TEST(RingResolverConfiguration, RefusesGeometryOutsideItsLimits) {
    const double pi = std::numbers::pi;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Sits on several limits at once: a hub equal to the 32-point dead zone, an outer radius just
    // above the hub, no hysteresis and a half-turn fan.
    EXPECT_NO_THROW(RingResolver::Configuration(RingDeadZone::extraLarge, 32, 33, 0, pi));
    EXPECT_THROW(RingResolver::Configuration(RingDeadZone::extraLarge, 31, 150, 0, 1), std::invalid_argument);
    EXPECT_THROW(RingResolver::Configuration(RingDeadZone::small, 60, 60, 0, 1), std::invalid_argument);
    EXPECT_THROW(RingResolver::Configuration(RingDeadZone::small, nan, 150, 0, 1), std::invalid_argument);
    // π/8 is half a slot's width, and hysteresis has to stay below it.
    EXPECT_THROW(RingResolver::Configuration(RingDeadZone::small, 60, 150, pi / 8, 1), std::invalid_argument);
    EXPECT_THROW(RingResolver::Configuration(RingDeadZone::small, 60, 150, -0.1, 1), std::invalid_argument);
    EXPECT_THROW(RingResolver::Configuration(RingDeadZone::small, 60, 150, 0, 0), std::invalid_argument);
    EXPECT_THROW(RingResolver::Configuration(RingDeadZone::small, 60, 150, 0, pi + 0.01), std::invalid_argument);
}

} // namespace
} // namespace orvane
