/*
 * Steps a spring-eased value with explicit timestamps, so no real clock is needed, and checks both
 * the animated move and the immediate jump.
 */
#include "UI/Settings/Model/SpringFade.hpp"

#include "UI/Settings/Model/OrvaneMotion.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(SpringFade, SpringsToItsTargetAndRestsThereOrJumpsWithoutAnimation) {
    SpringFade fade(OrvaneMotion::smooth());
    fade.moveTo(1, true);
    EXPECT_TRUE(fade.advance(10)); // the first step only starts the clock
    EXPECT_EQ(fade.value(), 0);
    fade.advance(10.05);
    EXPECT_GT(fade.value(), 0);
    EXPECT_LT(fade.value(), 1);
    double t = 10.05;
    // The limit of 12 ends the loop even if the spring never rests.
    while (fade.advance(t += 1.0 / 60) && t < 12) {}
    EXPECT_LT(t, 12);
    EXPECT_EQ(fade.value(), 1);
    EXPECT_FALSE(fade.isMoving());

    fade.moveTo(0, false);
    EXPECT_EQ(fade.value(), 0);
    EXPECT_FALSE(fade.advance(20));
}

} // namespace
} // namespace orvane
