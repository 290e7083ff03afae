/*
 * Checks the layout maths of the round settings canvas: where plates and orbs sit, what a point
 * hits, how far the canvas scales, and how slots are named and carried in a drag. The functions
 * under test are static and take plain numbers, so no state passes between the tests. Slots count
 * clockwise from 0 at the top, with the centre as origin and y growing downward. Hit tests reuse
 * the computed plate and orb centres, so the drawn layout and the click areas have to agree.
 */
#include "UI/Settings/Model/EditorCanvasGeometry.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace orvane {
namespace {

using Geometry = EditorCanvasGeometry;
using Hit = EditorCanvasGeometry::Hit;
constexpr double kPi = std::numbers::pi;

TEST(EditorCanvasGeometry, PlatesSitOnTheirCircleFromTheTopClockwise) {
    // A diagonal plate is equally far along x and y, so 116 / √2 ≈ 82.02 each way keeps it 116
    // from the centre. The top plate has a negative y because y grows downward.
    const double d = 116 / std::numbers::sqrt2;
    const Point expected[] = {{0, -116}, {d, -d}, {116, 0}, {d, d}, {0, 116}, {-d, d}, {-116, 0}, {-d, -d}};
    for (int k = 0; k < 8; ++k) {
        const Point p = Geometry::plateCenter(k);
        EXPECT_NEAR(p.x, expected[k].x, 1e-9) << k;
        EXPECT_NEAR(p.y, expected[k].y, 1e-9) << k;
    }
}

TEST(EditorCanvasGeometry, OrbsFanOutAroundTheirGroupUntilTheFanIsFull) {
    // n children: the fan's width, first to last; one child points straight out.
    const struct {
        int count;
        // Neighbours stand 0.34 rad apart while the fan has room: seven children make 6 × 0.34 =
        // 2.04. Eight would need 2.38, so the width stops at 0.72π ≈ 2.26 and the seven gaps
        // shrink to about 0.32.
        double fan;
    } cases[] = {{1, 0}, {2, 0.34}, {3, 0.68}, {4, 1.02}, {5, 1.36}, {6, 1.70}, {7, 2.04}, {8, 0.72 * kPi}};
    // Slot 7 matters because its wide fans pass the top: the last of eight orbs lies near 5.50 +
    // 1.13 = 6.63, above 2π. Angles must stay unwrapped there, or the width and the midpoint below
    // come out wrong.
    for (const int slot : {0, 3, 7}) {
        for (const auto& c : cases) {
            const double first = Geometry::orbAngle(slot, 0, c.count);
            const double last = Geometry::orbAngle(slot, c.count - 1, c.count);
            EXPECT_NEAR(last - first, c.fan, 1e-9) << c.count;
            EXPECT_NEAR((first + last) / 2, slot * kPi / 4, 1e-9) << "centred on the Group's sector";
            // Starting at 1 skips the single child, which has no gap and would make count - 1
            // zero.
            for (int i = 1; i < c.count; ++i) {
                EXPECT_NEAR(Geometry::orbAngle(slot, i, c.count) - Geometry::orbAngle(slot, i - 1, c.count),
                            c.fan / (c.count - 1), 1e-9);
            }
            EXPECT_NEAR(Geometry::orbCenter(slot, 0, c.count).length(), 206, 1e-9);
        }
    }
    // Slot 2 is at 2 × π/4 = π/2 clockwise from the top, which is due right, so the lone orb has x
    // = 206 and y = 0.
    const Point single = Geometry::orbCenter(2, 0, 1);
    EXPECT_NEAR(single.x, 206, 1e-9);
    EXPECT_NEAR(single.y, 0, 1e-9);
}

TEST(EditorCanvasGeometry, AHitFindsWhatIsInFrontAtThePoint) {
    const Point plate3 = Geometry::plateCenter(3);
    // The middle of three orbs points straight out from slot 0, at about (0, -206).
    const Point orb = Geometry::orbCenter(0, 1, 3);
    const struct {
        Point at;
        std::optional<int> fanSlot;
        int fanCount;
        Hit hit;
    } cases[] = {
        {{0, 0}, {}, 0, {Hit::Kind::hub, 0}},
        {{0, 56}, {}, 0, {Hit::Kind::hub, 0}},
        {{0, -70}, {}, 0, {Hit::Kind::annulus, 0}}, // between the hub and the top plate
        {{0, -116}, {}, 0, {Hit::Kind::plate, 0}},
        {{0, -116 - 31}, {}, 0, {Hit::Kind::plate, 0}},
        {{0, -116 - 33}, {}, 0, {Hit::Kind::annulus, 0}}, // the click area is the circle inside the 72 × 64 frame
        {plate3, {}, 0, {Hit::Kind::plate, 3}},
        {{0, 167}, {}, 0, {Hit::Kind::annulus, 0}},
        {{0, 170}, {}, 0, {Hit::Kind::none, 0}},
        {{200, 200}, {}, 0, {Hit::Kind::none, 0}},
        {orb, 0, 3, {Hit::Kind::orb, 1}},
        {orb, {}, 0, {Hit::Kind::none, 0}}, // no fan open
        {{0, -206}, 0, 1, {Hit::Kind::orb, 0}},
        {{0, 206}, 0, 1, {Hit::Kind::none, 0}},
    };
    for (const auto& c : cases) {
        // The comparison covers kind and index; the index is 0 for the hub, the annulus and a
        // miss. Points 31 and 33 from the top plate's centre straddle its edge, and 167 and 170
        // straddle the annulus's. An orb answers only while its slot's fan is open.
        EXPECT_EQ(Geometry::hitTest(c.at, c.fanSlot, c.fanCount), c.hit) << c.at.x << ", " << c.at.y;
    }
}

TEST(EditorCanvasGeometry, TheCanvasScalesToItsRoomWithinLimits) {
    // The smaller side counts, divided by 395 with the fan closed or 470 with it open, then held
    // between 0.55 and 1.06. So 500 / 395 ≈ 1.27 drops to 1.06, 200 / 395 ≈ 0.51 rises to 0.55,
    // and 420 / 470 ≈ 0.89 stays.
    EXPECT_DOUBLE_EQ(Geometry::scale(395, 395, false), 1.0);
    EXPECT_DOUBLE_EQ(Geometry::scale(470, 470, true), 1.0);
    EXPECT_DOUBLE_EQ(Geometry::scale(800, 500, false), 1.06);
    EXPECT_DOUBLE_EQ(Geometry::scale(200, 600, false), 0.55);
    EXPECT_DOUBLE_EQ(Geometry::scale(600, 420, true), 420.0 / 470);
    EXPECT_DOUBLE_EQ(Geometry::scale(420, 600, false), 1.06);
}

TEST(EditorCanvasGeometry, OnlyAPlainDecimalNumberIsReadFromADrop) {
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    const struct {
        const char* text;
        std::optional<std::int64_t> value;
    } cases[] = {
        {"3", 3}, {"+3", 3}, {"-2", -2}, {"007", 7}, {"9223372036854775807", max}, {"-9223372036854775808", min},
        {"", {}}, {"+", {}}, {"-", {}}, {" 3", {}}, {"3 ", {}}, {"3\n", {}}, {"0x3", {}}, {"1.0", {}}, {"+-3", {}},
        {"9223372036854775808", {}}, {"\xef\xbc\x93", {}} /* a full-width three */, {"https://example.com", {}},
    };
    // The whole text must be digits after at most one sign. A number one past either-signed 64-bit
    // maximum gives nothing instead of being clamped, and surrounding space is not trimmed.
    for (const auto& c : cases) EXPECT_EQ(Geometry::parseDragData(c.text), c.value) << c.text;
    // What a drag writes for a slot must read back as the same slot, so the two formats can only
    // change together.
    for (int slot = 0; slot < 8; ++slot) EXPECT_EQ(Geometry::parseDragData(Geometry::dragData(slot)), slot);
}

TEST(EditorCanvasGeometry, DirectionsAreNamedFromTheTopClockwise) {
    EXPECT_EQ(Geometry::directionName(0), "TOP");
    EXPECT_EQ(Geometry::directionName(3), "BOTTOM RIGHT");
    // Slots wrap round the eight directions: 15 is 8 + 7, so it gets the name of slot 7.
    EXPECT_EQ(Geometry::directionName(15), "TOP LEFT");
    EXPECT_EQ(Geometry::directionTitle(1), "Top Right");
    EXPECT_EQ(Geometry::directionTitle(5), "Bottom Left");
    EXPECT_EQ(Geometry::directionTitle(4), "Bottom");
}

} // namespace
} // namespace orvane
