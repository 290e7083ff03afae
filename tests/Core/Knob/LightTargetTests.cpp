/*
 * Exercises the warmth and backlight knobs against simulated lights. A test hands one of the
 * platform's lights to a LightTarget, turns or presses the knob, then compares the returned value
 * with what the light recorded. The knob side works in percent, while the night light takes a
 * fraction and the keyboard a whole step. An empty result from write means the value was refused.
 */
#include "Core/Knob/LightTarget.hpp"

#include "Platform/Sim/SimPlatform.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace orvane {
namespace {

TEST(LightTarget, WarmthDialsTheNightLightStrength) {
    sim::SimPlatform sim;
    auto warmth = LightTarget::warmth(sim.nightLight);
    EXPECT_EQ(warmth.id(), "warmth");
    EXPECT_TRUE(warmth.hasPress());
    EXPECT_EQ(warmth.read({}), KnobReadback::value(50));
    EXPECT_EQ(warmth.detail(), "Night Light off");

    EXPECT_EQ(warmth.write(75), 75);
    // Restoring goes to the light just as a write does, so both show up in the record as
    // fractions: 75 becomes 0.75 and 50 becomes 0.5.
    warmth.restore(50);
    EXPECT_EQ(sim.nightLight->setStrengths(), (std::vector{0.75, 0.5}));

    warmth.press(); // switches night light on; the detail follows
    EXPECT_TRUE(sim.nightLight->enabled());
    EXPECT_EQ(warmth.detail(), std::nullopt);
    warmth.press();
    EXPECT_FALSE(sim.nightLight->enabled());
}

TEST(LightTarget, WarmthOutsideItsRangeOrWithoutNightLightIsUnavailable) {
    sim::SimPlatform sim;
    auto warmth = LightTarget::warmth(sim.nightLight);
    // NaN is tried as well because it compares false with both bounds, so a check for "below 0 or
    // above 100" would let it through.
    for (const double refused : {101.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_EQ(warmth.write(refused), std::nullopt);
    }
    EXPECT_TRUE(sim.nightLight->setStrengths().empty());

    sim.nightLight->setReportedStrength(1.2); // never shown as more than 100 %
    EXPECT_EQ(warmth.read({}), KnobReadback::unavailable("Night Light unavailable"));

    // A valid strength comes back first, so the refused write below can be blamed on the light
    // alone.
    sim.nightLight->setReportedStrength(0.5);
    sim.nightLight->setRefusing(true);
    EXPECT_EQ(warmth.write(30), std::nullopt);

    sim.nightLight->setOffered(false);
    EXPECT_EQ(warmth.read({}), KnobReadback::unavailable("Night Light unavailable"));
    EXPECT_EQ(warmth.detail(), std::nullopt);
    // Nothing is expected of this press except that it returns without a light to switch.
    warmth.press();
    EXPECT_EQ(warmth.write(30), std::nullopt);
}

TEST(LightTarget, BacklightMapsTheKeyboardStepsToPercent) {
    sim::SimPlatform sim;
    auto backlight = LightTarget::backlight(sim.keyboardBacklight);
    EXPECT_EQ(backlight.id(), "backlight");
    EXPECT_FALSE(backlight.hasPress());
    EXPECT_EQ(backlight.write(100), std::nullopt); // nothing found before the first read

    sim.keyboardBacklight->setReported(KeyboardBacklightLevel{2, 4});
    EXPECT_EQ(backlight.read({}), KnobReadback::value(50));
    // 80 % of 4 steps is 3.2, so step 3 is set and 3/4 comes back as 75.
    EXPECT_EQ(backlight.write(80), 75); // the nearest step, read back
    EXPECT_EQ(backlight.write(0), 0);
    EXPECT_EQ(backlight.write(100.5), std::nullopt);
    // The refused 100 and 100.5 left no trace here.
    EXPECT_EQ(sim.keyboardBacklight->setLevels(), (std::vector{3, 0}));
    EXPECT_EQ(backlight.detail(), std::nullopt);

    sim.keyboardBacklight->setRefusing(true);
    EXPECT_EQ(backlight.write(50), std::nullopt);
}

TEST(LightTarget, BacklightWithoutAKeyboardLightIsUnavailable) {
    const auto unavailable = KnobReadback::unavailable("No supported built-in keyboard light");
    // The cases are no report, a maximum of zero (nothing to divide by), a level above its maximum
    // and a negative level.
    for (const std::optional<KeyboardBacklightLevel> reported :
         {std::optional<KeyboardBacklightLevel>{}, std::optional(KeyboardBacklightLevel{0, 0}),
          std::optional(KeyboardBacklightLevel{5, 3}), std::optional(KeyboardBacklightLevel{-1, 3})}) {
        // A new platform and knob for each case keep a maximum read in one case from reaching the
        // next.
        sim::SimPlatform sim;
        auto backlight = LightTarget::backlight(sim.keyboardBacklight);
        sim.keyboardBacklight->setReported(reported);
        EXPECT_EQ(backlight.read({}), unavailable);
        if (!reported || reported->maximum <= 0) {
            EXPECT_EQ(backlight.write(50), std::nullopt);
        }
    }
}

} // namespace
} // namespace orvane
