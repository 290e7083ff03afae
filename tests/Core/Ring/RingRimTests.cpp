/*
 * Exercises a springy outline held as 180 samples, 2° apart. Strikes and pulses set it moving,
 * step advances it toward a target shape, and displacement reads the result until the rim reports
 * rest. The static helpers are tested too: addBump builds target shapes and sample reads between
 * entries. Broken numbers must leave both rims and samples unchanged.
 */
#include "Core/Ring/RingRim.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace orvane {
namespace {

using std::numbers::pi;
const RingRim::Samples flat{};

// Steps a rim toward a flat target until it rests; returns the steps taken (0 when it never settled).
int settle(RingRim& rim, int maxSteps = 2000) {
    // The default limit covers 2000 / 120, about 16.7 seconds of simulated time.
    for (int i = 1; i <= maxSteps; ++i) {
        rim.step(1.0 / 120, flat);
        if (rim.isResting()) return i;
    }
    return 0;
}

TEST(RingRim, AtRestIsACircle) {
    const RingRim rim;
    EXPECT_TRUE(rim.isResting());
    for (const double d : rim.displacement()) EXPECT_EQ(d, 0);
}

TEST(RingRim, AStrikeDentsTheTopSendsRipplesAndDecaysToRest) {
    RingRim rim;
    rim.strike(0, pi / 5, -320);
    EXPECT_FALSE(rim.isResting());
    rim.step(1.0 / 60, flat);
    const auto dented = rim.displacement();
    EXPECT_LT(dented[0], -1);        // the top moves in first
    // Samples 10 and 170 lie 20° either side of the strike at angle 0.
    EXPECT_NEAR(dented[10], dented[170], 1e-9); // symmetric both ways round
    EXPECT_LT(std::abs(dented[90]), std::abs(dented[0]));

    // A return of 0 means the rim never came to rest, so the readings below would mean nothing.
    ASSERT_GT(settle(rim), 0);
    for (const double d : rim.displacement()) EXPECT_NEAR(d, 0, 0.5);
}

TEST(RingRim, APulseBreathesEverySampleTogether) {
    RingRim rim;
    rim.pulse(50);
    rim.step(0.02, flat);
    const auto samples = rim.displacement();
    EXPECT_GT(samples[0], 0);
    for (const double d : samples) EXPECT_NEAR(d, samples[0], 1e-9);
    EXPECT_NEAR(rim.velocity(1.0), rim.velocity(4.0), 1e-9);

    RingRim untouched;
    untouched.pulse(std::numeric_limits<double>::quiet_NaN());
    untouched.pulse(std::numeric_limits<double>::infinity());
    // Equality with a fresh rim shows that the refused pulses left no trace.
    EXPECT_EQ(untouched, RingRim{});
}

TEST(RingRim, StepsTowardATargetShapeAndSnapsToIt) {
    RingRim::Samples target{};
    RingRim::addBump(target, pi / 2, pi / 6, 10, RingRim::sum);
    RingRim rim;
    // Five simulated seconds, enough for the motion to die out before the shape is compared.
    for (int i = 0; i < 600; ++i) rim.step(1.0 / 120, target);
    EXPECT_TRUE(rim.isResting());
    const auto samples = rim.displacement();
    EXPECT_NEAR(samples[45], 10, 0.5); // 90° is sample 45
    EXPECT_NEAR(samples[135], 0, 0.5);

    RingRim snapped;
    // Jumps to the target without any steps, and must end up where the stepped rim did.
    snapped.settle(target);
    EXPECT_TRUE(snapped.isResting());
    EXPECT_NEAR(snapped.displacement()[45], samples[45], 0.05);
}

TEST(RingRim, ClampsTheDisplacement) {
    RingRim rim;
    // Writes the term that shifts all samples alike, so each reading meets the limit: 64 outward,
    // 24 inward.
    rim.cosines[0] = 100;
    for (const double d : rim.displacement()) EXPECT_EQ(d, 64);
    rim.cosines[0] = -100;
    for (const double d : rim.displacement()) EXPECT_EQ(d, -24);
}

TEST(RingRim, BumpsMeasureTheShortWayAndRefuseBrokenValues) {
    RingRim::Samples samples{};
    // Centred just below a full turn: it reaches across zero onto the first samples.
    RingRim::addBump(samples, 2 * pi - 0.01, 10 * pi / 180, 4, RingRim::sum);
    // The centre is about 0.57° below zero. Sample 3, at 6°, is 6.57° away and sample 177 is 5.43°
    // away, both within the 10° half-width.
    EXPECT_GT(samples[0], 3.9);
    EXPECT_GT(samples[3], 0);
    EXPECT_GT(samples[177], 0);
    EXPECT_EQ(samples[90], 0);
    EXPECT_EQ(samples[5], 0); // 10° away is outside the half-width

    RingRim::Samples peaks{};
    // With largest, overlapping bumps of 2 and 3 leave 3; adding another 3 with sum then gives 6.
    RingRim::addBump(peaks, 0, 0.5, 2, RingRim::largest);
    RingRim::addBump(peaks, 0, 0.5, 3, RingRim::largest);
    EXPECT_DOUBLE_EQ(peaks[0], 3);
    RingRim::addBump(peaks, 0, 0.5, 3, RingRim::sum);
    EXPECT_DOUBLE_EQ(peaks[0], 6);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // One broken value per row: a NaN angle, a zero, negative or infinite width, a zero or
    // infinite height. addBump and strike must both ignore it.
    for (const auto& [angle, width, height] : {std::tuple{nan, 0.5, 1.0}, std::tuple{0.0, 0.0, 1.0},
                                              std::tuple{0.0, -1.0, 1.0}, std::tuple{0.0, inf, 1.0},
                                              std::tuple{0.0, 0.5, 0.0}, std::tuple{0.0, 0.5, inf}}) {
        RingRim::Samples untouched{};
        RingRim::addBump(untouched, angle, width, height, RingRim::sum);
        EXPECT_EQ(untouched, flat);
        RingRim rim;
        rim.strike(angle, width, height);
        EXPECT_EQ(rim, RingRim{});
    }
}

TEST(RingRim, SamplesInterpolateAndWrap) {
    std::vector<double> samples(180, 0);
    samples[179] = 10;
    samples[1] = 4;
    const double step = 2 * pi / 180;
    // Position 179.75 lies a quarter of the way from 0 back to 10, hence 2.5.
    EXPECT_NEAR(RingRim::sample(samples, 2 * pi - step / 4), 2.5, 1e-9); // between 179 and 0
    EXPECT_NEAR(RingRim::sample(samples, -step / 2), 5, 1e-9);
    EXPECT_NEAR(RingRim::sample(samples, step / 2), 2, 1e-9);
    EXPECT_NEAR(RingRim::sample(samples, 4 * pi + step), 4, 1e-9);
    EXPECT_EQ(RingRim::sample(samples, std::numeric_limits<double>::quiet_NaN()), 0);
    samples.push_back(1);
    // Entry 179 still holds 10, but a list of 181 entries has the wrong length and reads as 0.
    EXPECT_EQ(RingRim::sample(samples, 179 * step), 0);
    EXPECT_EQ(RingRim::angle(45), pi / 2);
}

} // namespace
} // namespace orvane
