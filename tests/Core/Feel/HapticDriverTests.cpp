/*
 * Checks how detents, end stops and mode-switch bumps become taps on a simulated trackpad.
 * Strength selects the detent pattern, while time stamps passed in by the caller decide whether a
 * tap is too close to the one before. Detents and end stops keep separate spacing and separate
 * totals, so the tests compare both the recorded taps and the counters.
 */
#include "Core/Feel/HapticDriver.hpp"
#include "Platform/Sim/SimPlatform.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace orvane {
namespace {

using Tap = sim::SimHaptics::Tap;

class HapticDriverTest : public ::testing::Test {
protected:
    std::vector<HapticPattern> patterns() const {
        std::vector<HapticPattern> out;
        for (const auto& tap : sim.haptics->taps()) out.push_back(tap.pattern);
        return out;
    }

    sim::SimPlatform sim;
    HapticDriver driver{sim.haptics};
};

TEST_F(HapticDriverTest, PatternsFollowTheStrength) {
    struct Case {
        HapticStrength strength;
        HapticPattern detent;
    };
    // Only the detent pattern varies with strength. A new driver per case means that earlier taps
    // at time 0 cannot hold these back; the recorder is shared, so it is cleared.
    for (const auto& c : {Case{HapticStrength::light, HapticPattern::alignment},
                          Case{HapticStrength::medium, HapticPattern::levelChange},
                          Case{HapticStrength::crisp, HapticPattern::generic}}) {
        sim.haptics->clear();
        HapticDriver fresh(sim.haptics);
        fresh.setStrength(c.strength);
        fresh.fireDetent(1, 0);
        fresh.fireEndStop(0);
        fresh.fireModeSwitchBump();
        EXPECT_EQ(patterns(), (std::vector{c.detent, HapticPattern::generic, HapticPattern::alignment}));
    }
}

TEST_F(HapticDriverTest, OffPlaysNothingAndChangesNothing) {
    driver.setStrength(HapticStrength::off);
    driver.fireDetent(3, 1);
    driver.fireEndStop(1);
    driver.fireModeSwitchBump();
    EXPECT_TRUE(sim.haptics->taps().empty());
    EXPECT_EQ(driver.totalTicksFired(), 0);
    EXPECT_EQ(driver.totalEndStopsFired(), 0);
    // The timestamp did not move either: a tap right after switching back on plays.
    driver.setStrength(HapticStrength::crisp);
    // Just 1 ms after the ignored detent, which is inside the spacing.
    driver.fireDetent(1, 1.001);
    EXPECT_EQ(patterns(), std::vector{HapticPattern::generic});
}

TEST_F(HapticDriverTest, DetentsAreSpacedAndCounted) {
    driver.fireDetent(0, 0);     // nothing, not even the timestamp
    driver.fireDetent(-4, 0);    // first tap of the process: plays at uptime 0
    driver.fireDetent(1, 0.010); // dropped, not counted
    driver.fireDetent(2, 0.014); // 0.014 after the played one
    driver.fireDetent(1, NAN);
    EXPECT_EQ(sim.haptics->taps().size(), 2u);
    // The total counts detents, not taps: 4 from the size of −4, plus 2 from the last accepted
    // call. The zero, the early call and the NaN time add nothing.
    EXPECT_EQ(driver.totalTicksFired(), 6);
}

TEST_F(HapticDriverTest, EndStopsKeepTheirOwnSpacing) {
    driver.fireEndStop(1.0);
    driver.fireEndStop(1.2);  // 0.2 s: dropped
    driver.fireDetent(1, 1.2); // a detent is not held back by the end stop
    // Spacing runs from the end stop that played at 1.0, not the one dropped at 1.2, so the gap is
    // 0.25 s and it plays. Infinite and NaN times are rejected.
    driver.fireEndStop(1.25);
    driver.fireEndStop(INFINITY);
    driver.fireEndStop(NAN);
    EXPECT_EQ(driver.totalEndStopsFired(), 2);
    EXPECT_EQ(patterns(), (std::vector{HapticPattern::generic, HapticPattern::levelChange, HapticPattern::generic}));
}

TEST_F(HapticDriverTest, StrengthChangeAltersTheNextDetentOnly) {
    driver.setStrength(HapticStrength::light);
    driver.fireDetent(1, 0);
    driver.setStrength(HapticStrength::crisp);
    driver.fireDetent(1, 0.1);
    driver.fireEndStop(0.1);
    EXPECT_EQ(patterns(), (std::vector{HapticPattern::alignment, HapticPattern::generic, HapticPattern::generic}));
}

TEST_F(HapticDriverTest, HugeBurstsSaturateTheCounter) {
    // The smallest 64-bit value has no positive counterpart, so its size is held at the maximum;
    // adding 5 more must stay there and not wrap round.
    driver.fireDetent(std::numeric_limits<std::int64_t>::min(), 0);
    driver.fireDetent(5, 1);
    EXPECT_EQ(driver.totalTicksFired(), std::numeric_limits<std::int64_t>::max());
}

TEST(HapticDriver, AnUnavailableTrackpadPlaysNothing) {
    sim::SimPlatform sim;
    sim.haptics->setAvailable(false);
    HapticDriver driver(sim.haptics);
    driver.fireDetent(1, 0);
    EXPECT_FALSE(sim.haptics->isAvailable());
    EXPECT_TRUE(sim.haptics->taps().empty());
    EXPECT_EQ(driver.totalTicksFired(), 1); // the feel lab still counts what was asked
}

} // namespace
} // namespace orvane
