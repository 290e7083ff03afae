/*
 * Turns sequences of finger points or direct angle steps into detent counts and checks the counts,
 * the remainder and the speed. A first point only sets the reference angle; later ones add their
 * clockwise delta to a remainder, whole detents are taken out of it, and what is left waits for
 * the next sample. Reference angle, time, remainder and speed carry over from call to call, so
 * samples must be fed in order. The helpers place points on a unit circle around the origin, which
 * lets the tables state plain degrees.
 */
#include "Core/Math/DetentAccumulator.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace orvane {
namespace {

constexpr double degree = std::numbers::pi / 180;

// A point on the unit circle around the origin at a clockwise angle from +x, in y-up coordinates.
Point clockwise(double degrees) { return {std::cos(-degrees * degree), std::sin(-degrees * degree)}; }

DetentAccumulator yUp(double degreesPerDetent = 15, double deadZone = 0) {
    return DetentAccumulator({0, 0}, deadZone, degreesPerDetent, CoordinateOrientation::bottomLeftYUp);
}

TEST(DetentAccumulator, CountsDetentsWithTheRemainderRule) {
    struct Case {
        const char* name;
        std::vector<double> angles; // clockwise finger angles in degrees, first one only sets the start
        std::vector<int> detents;   // detentsDelta of every later point
        double remainderDegrees;
    };
    // Counts are cut off toward zero and keep the sign of the turn: 50° is 3 × 15° with 5° left,
    // -16° is -1 with -1° left. Points pass through cosine and sine, so a 15° step may arrive a
    // hair off and must still count.
    const std::vector<Case> cases = {
        {"one detent per 15°", {0, 15, 30, 45}, {1, 1, 1}, 0},
        {"14.9° keeps its remainder until 0.1° more", {0, 14.9, 15}, {0, 1}, 0},
        {"exactly one detent counts", {0, 15}, {1}, 0},
        {"back and forth clamps at zero before changing sign", {0, 20, 10, 0}, {1, 0, -1}, 0},
        {"counter-clockwise counts negative", {0, -16}, {-1}, -1},
        {"several detents in one input", {0, 50}, {3}, 5},
    };
    for (const auto& c : cases) {
        auto acc = yUp();
        acc.ingest(clockwise(c.angles[0]), 0);
        for (std::size_t i = 1; i < c.angles.size(); ++i)
            EXPECT_EQ(acc.ingest(clockwise(c.angles[i]), 0.01 * i).detentsDelta, c.detents[i - 1])
                << c.name << " at point " << i;
        EXPECT_NEAR(acc.remainderRadians(), c.remainderDegrees * degree, 1e-9) << c.name;
    }
}

TEST(DetentAccumulator, RemainderGoesFiveMinusFiveThenZero) {
    auto acc = yUp();
    acc.ingest(clockwise(0), 0);
    EXPECT_EQ(acc.ingest(clockwise(20), 0.01).detentsDelta, 1);
    EXPECT_NEAR(acc.remainderRadians(), 5 * degree, 1e-9);
    EXPECT_EQ(acc.ingest(clockwise(10), 0.02).detentsDelta, 0);
    EXPECT_NEAR(acc.remainderRadians(), -5 * degree, 1e-9);
    EXPECT_EQ(acc.ingest(clockwise(0), 0.03).detentsDelta, -1);
    // Compared exactly: the last detent must leave zero, not a rounding residue. The total is a
    // signed sum, 1 + 0 - 1.
    EXPECT_EQ(acc.remainderRadians(), 0);
    EXPECT_EQ(acc.totalDetents(), 0);
}

TEST(DetentAccumulator, OrientationDecidesTheClockwiseSign) {
    auto up = yUp();
    auto down = DetentAccumulator({0, 0}, 0, 15, CoordinateOrientation::topLeftYDown);
    for (auto* acc : {&up, &down}) acc->ingest({1, 0}, 0);
    // These coordinates lie above +x when y points up and below it when y points down, so the same
    // move turns opposite ways for the two accumulators.
    const Point ccw{std::cos(0.3), std::sin(0.3)};
    EXPECT_NEAR(up.ingest(ccw, 0.01).clockwiseAngleDeltaRadians, -0.3, 1e-12);
    EXPECT_NEAR(down.ingest(ccw, 0.01).clockwiseAngleDeltaRadians, 0.3, 1e-12);
}

TEST(DetentAccumulator, DeadZoneForgetsTheAngleAndHalvesTheSpeed) {
    auto acc = yUp(15, 0.5);
    acc.ingest(clockwise(0), 0);
    const double speed = acc.ingest(clockwise(10), 0.01).angularVelocityRadiansPerSec;
    const auto inside = acc.ingest({0.1, 0.1}, 0.02);
    EXPECT_TRUE(inside.isInsideDeadZone);
    EXPECT_FALSE(inside.currentFingerAngleRadians);
    EXPECT_DOUBLE_EQ(inside.angularVelocityRadiansPerSec, speed / 2);
    EXPECT_NEAR(inside.radius, std::hypot(0.1, 0.1), 1e-12);
    // Measured from the old 10° this would be a 70° turn of several detents; since the dead zone
    // dropped the reference, the point just sets a new one.
    const auto next = acc.ingest(clockwise(80), 0.03);
    EXPECT_EQ(next.detentsDelta, 0);
    EXPECT_EQ(next.clockwiseAngleDeltaRadians, 0);
    EXPECT_TRUE(next.currentFingerAngleRadians);
}

TEST(DetentAccumulator, JumpsPast135DegreesAreNotTurns) {
    auto acc = yUp();
    acc.ingest({1, 0}, 0);
    const double speed = acc.ingest(clockwise(10), 0.01).angularVelocityRadiansPerSec;
    const auto jump = acc.ingest(clockwise(10 + 3 / degree), 0.02); // 3 radians further
    EXPECT_EQ(jump.detentsDelta, 0);
    EXPECT_EQ(jump.clockwiseAngleDeltaRadians, 0);
    EXPECT_EQ(jump.angularVelocityRadiansPerSec, speed);
    // The jump's angle is the new reference.
    EXPECT_EQ(acc.ingest(clockwise(10 + 3 / degree + 15), 0.03).detentsDelta, 1);
}

TEST(DetentAccumulator, VelocityWindows) {
    struct Case {
        const char* name;
        double dt;
        double expected; // after a first sample of 10°/0.01 s, a second 10° step dt later
    };
    const double first = 10 * degree / 0.01;
    const double alpha = 0.35;
    // The first step gives 17.45 rad/s. A second 10° after 0.02 s is 8.73 raw and comes out as
    // 0.35 × 8.73 + 0.65 × 17.45 = 14.40. Past the window the speed drops to 0, while a gap that
    // is tiny or negative leaves the old value.
    const std::vector<Case> cases = {
        {"inside the window smooths", 0.02, (10 * degree / 0.02) * alpha + first * (1 - alpha)},
        {"at the upper bound still smooths", 0.25, (10 * degree / 0.25) * alpha + first * (1 - alpha)},
        {"a long pause stops", 0.3, 0},
        {"a tiny gap leaves it", 0.0001, first},
        {"time going back leaves it", -0.01, first},
    };
    for (const auto& c : cases) {
        auto acc = yUp();
        acc.ingest(clockwise(0), 1);
        EXPECT_NEAR(acc.ingest(clockwise(10), 1.01).angularVelocityRadiansPerSec, first, 1e-9) << c.name;
        EXPECT_NEAR(acc.ingest(clockwise(20), 1.01 + c.dt).angularVelocityRadiansPerSec, c.expected, 1e-9) << c.name;
    }
}

TEST(DetentAccumulator, DirectInput) {
    auto acc = yUp();
    const double r = acc.radiansPerDetent();
    const auto first = acc.ingestDirectClockwiseRadians(r, 5);
    EXPECT_EQ(first.detentsDelta, 1);
    // A first direct sample has no earlier time to measure from, so a fixed 0.05 s stands in for
    // the gap.
    EXPECT_NEAR(first.angularVelocityRadiansPerSec, 5.235987755982988, 1e-12); // 15° in 0.05 s
    EXPECT_EQ(first.currentFingerAngleRadians, first.continuousAngleRadians);
    EXPECT_EQ(first.radius, 0.25);
    const auto smoothed = acc.ingestDirectClockwiseRadians(-r, 5.1);
    EXPECT_NEAR(smoothed.angularVelocityRadiansPerSec, (-r / 0.1) * 0.35 + first.angularVelocityRadiansPerSec * 0.65,
                1e-12);
    EXPECT_EQ(smoothed.detentsDelta, -1);
    // After 0.3 s the step is taken as a fresh start and again divided by 0.05 s, without
    // blending; for finger points the same pause gives a speed of 0.
    const auto isolated = acc.ingestDirectClockwiseRadians(r / 2, 5.4);
    EXPECT_NEAR(isolated.angularVelocityRadiansPerSec, (r / 2) / 0.05, 1e-12);
    EXPECT_EQ(isolated.detentsDelta, 0);
}

TEST(DetentAccumulator, HugeDirectSamplesAreClampedAndCountedExactly) {
    struct Case {
        double detents;
        int expected;
    };
    // A sample counts for at most 100 detents either way. 2.2e9 and 1e17 don't fit a 32-bit int,
    // so the limit has to apply before the conversion to int.
    for (const Case c : {Case{1e17, 100}, Case{2.2e9, 100}, Case{-2.2e9, -100}, Case{1e6, 100}, Case{100, 100},
                         Case{99, 99}, Case{-37, -37}, Case{3.5, 3}}) {
        auto acc = yUp();
        const auto step = acc.ingestDirectClockwiseRadians(c.detents * acc.radiansPerDetent(), 1);
        EXPECT_EQ(step.detentsDelta, c.expected) << c.detents;
        EXPECT_EQ(acc.totalDetents(), c.expected) << c.detents;
    }
    // 0.1 has no exact binary form, so the remainder gathers rounding errors over the thousand
    // steps; they must not cost a detent.
    auto acc = yUp(7);
    int total = 0;
    for (int i = 0; i < 1000; ++i) total += acc.ingestDirectClockwiseRadians(0.1 * acc.radiansPerDetent(), i).detentsDelta;
    EXPECT_EQ(total, 100) << "a thousand tenths of a detent make a hundred";
}

TEST(DetentAccumulator, BrokenSamplesCountAsNoInput) {
    auto acc = yUp();
    acc.ingest(clockwise(0), 0);
    acc.ingest(clockwise(10), 0.01);
    EXPECT_EQ(acc.ingest({NAN, 0}, 0.02).detentsDelta, 0);
    EXPECT_EQ(acc.ingestDirectClockwiseRadians(INFINITY, 0.03).detentsDelta, 0);
    EXPECT_NEAR(acc.remainderRadians(), 10 * degree, 1e-12);
    // The reference is still 10° and so is the remainder: 5° more makes 15°, one detent.
    EXPECT_EQ(acc.ingest(clockwise(15), 0.04).detentsDelta, 1);
}

TEST(DetentAccumulator, DegreesPerDetentAreClamped) {
    EXPECT_EQ(yUp(0.5).degreesPerDetent(), 1);
    EXPECT_EQ(yUp(120).degreesPerDetent(), 90);
    auto acc = yUp();
    acc.setDegreesPerDetent(-3);
    EXPECT_EQ(acc.degreesPerDetent(), 1);
    EXPECT_EQ(DetentAccumulator({0, 0}, -4, 15, CoordinateOrientation::bottomLeftYUp).deadZoneRadius(), 0);
}

TEST(DetentAccumulator, RecenterMeasuresFromTheFingerWithoutAJump) {
    auto acc = yUp();
    acc.ingest({1, 0}, 0);
    acc.ingest(clockwise(10), 0.01);
    // Seen from (1, 1) the same finger lies at about 91° clockwise, not 10°. Taking the new
    // reference from the finger position keeps that 81° difference from being counted as a turn.
    acc.recenter({1, 1}, clockwise(10));
    EXPECT_EQ(acc.center(), (Point{1, 1}));
    EXPECT_EQ(acc.remainderRadians(), 10 * degree);
    const auto step = acc.ingest(clockwise(10), 0.02);
    EXPECT_EQ(step.clockwiseAngleDeltaRadians, 0);

    acc.reset(Point{2, 2});
    EXPECT_EQ(acc.center(), (Point{2, 2}));
    EXPECT_FALSE(acc.lastRawAngleRadians());
    EXPECT_FALSE(acc.lastTimestamp());
    EXPECT_EQ(acc.totalDetents(), 0);
    EXPECT_EQ(acc.continuousAngleRadians(), 0);
}

TEST(DetentAccumulator, UnwrappedAngleDelta) {
    EXPECT_NEAR(DetentAccumulator::unwrappedAngleDelta(3, -3), 2 * std::numbers::pi - 6, 1e-12);
    EXPECT_NEAR(DetentAccumulator::unwrappedAngleDelta(-3, 3), 6 - 2 * std::numbers::pi, 1e-12);
    // 13 is more than two full turns, so one correction by 2π would not be enough; the result is
    // about 0.43.
    EXPECT_NEAR(DetentAccumulator::unwrappedAngleDelta(0, 13), 13 - 4 * std::numbers::pi, 1e-12);
}

TEST(DetentStep, NormalizedSpeed) {
    DetentStep step;
    // Direction is ignored and the top is 1: 36 is four times 9 and still gives 1.0, not 2.0.
    for (auto [velocity, expected] : {std::pair{9.0, 0.5}, {-9.0, 0.5}, {36.0, 1.0}, {0.0, 0.0}}) {
        step.angularVelocityRadiansPerSec = velocity;
        EXPECT_EQ(step.normalizedSpeed(), expected);
    }
}

} // namespace
} // namespace orvane
