/*
 * Drives the welcome hero's ring by hand-fed times and checks how it turns, which icon is lit, and
 * what is felt and heard. HeroBed joins the model to simulated haptics and a sound player that
 * only records. Tests call appear and turn with a time, then advance or settle to let the motion
 * run, and read the results from the model and the recorders.
 */
#include "Base/Support/Clock.hpp"
#include "Platform/Sim/SimHaptics.hpp"
#include "UI/Onboarding/Model/WelcomeHeroModel.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace orvane {
namespace {

// Counts the clicks asked of the sound engine.
class CountingTicks final : public RingCuePlayer {
public:
    // Keeps the speed first and the time second; the tests read the speed as the pair's first
    // value.
    void playTick(double speed, double at) override { ticks.push_back({speed, at}); }
    void play(RingSoundCue, double) override {}
    void warmUp() override {}
    std::vector<std::pair<double, double>> ticks;
};

struct HeroBed {
    // Comes first because the members are built in this order: the haptics take the clock, and the
    // hero takes the haptics and the sound.
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<sim::SimHaptics> haptics = std::make_shared<sim::SimHaptics>(clock);
    std::shared_ptr<CountingTicks> sound = std::make_shared<CountingTicks>();
    WelcomeHeroModel hero{std::make_shared<HapticDriver>(haptics), sound};

    // Feeds frames at 120 a second until the model reports that it rests, and gives back the time
    // of the last frame. The limit of 5 s ends the loop if the motion never rests, and the checks
    // that follow then show it.
    double settle(double from) {
        double now = from;
        while (hero.advance(now) && now < from + 5) now += 1.0 / 120;
        return now;
    }
    // Gives the index of the lit icon, or -1 if none is lit, and fails the test if a second one is
    // lit.
    int lit() const {
        int shown = -1;
        for (int icon = 0; icon < 8; ++icon) {
            if (hero.isLit(icon)) {
                EXPECT_EQ(shown, -1) << "one icon lit";
                shown = icon;
            }
        }
        return shown;
    }
};

TEST(WelcomeHeroModel, EachClickTurnsTheRingOneDetentClockwiseAndLightsTheNeighbourUnderTheArc) {
    HeroBed b;
    EXPECT_EQ(b.hero.opacity(), 0);
    EXPECT_DOUBLE_EQ(b.hero.scale(), 0.92);
    b.hero.appear(1, false);
    b.settle(1);
    EXPECT_EQ(b.hero.opacity(), 1);
    EXPECT_EQ(b.hero.scale(), 1);
    EXPECT_EQ(b.lit(), 0) << "the speaker at 12 o'clock";

    b.hero.turn(2, false);
    EXPECT_EQ(b.hero.detent(), 1);
    b.hero.advance(2.02);
    EXPECT_GT(b.hero.ringDegrees(), 0);
    EXPECT_LT(b.hero.ringDegrees(), 45);
    EXPECT_GT(b.hero.wobbleDegrees(), 0) << "the mascot wobbles";
    b.settle(2.02);
    EXPECT_EQ(b.hero.ringDegrees(), 45) << "the speaker is at 1:30";
    EXPECT_EQ(b.hero.wobbleDegrees(), 0);
    // There are eight icons 45 degrees apart, so one detent clockwise brings the icon before 0,
    // which is 7, to the top.
    EXPECT_EQ(b.lit(), 7) << "the lock came to 12 o'clock";
    EXPECT_EQ(b.haptics->taps().size(), 1u);
    ASSERT_EQ(b.sound->ticks.size(), 1u);
    EXPECT_EQ(b.sound->ticks[0].first, 0.45);

    // Seven clicks with no frame between them must all count: 1 + 7 = 8 detents, or 8 × 45 = 360
    // degrees. The angle keeps adding up and does not wrap to 0, though icon 0 is on top again.
    for (int click = 0; click < 7; ++click) b.hero.turn(3 + click, false);
    b.settle(10);
    EXPECT_EQ(b.hero.detent(), 8);
    EXPECT_EQ(b.hero.ringDegrees(), 360);
    EXPECT_EQ(b.lit(), 0);
}

TEST(WelcomeHeroModel, TwoClicksWithinADetentsIntervalTurnTwiceButTapOnce) {
    HeroBed b;
    b.hero.appear(0, false);
    b.hero.turn(1, false);
    // Only 0.01 s after the first click, less than the 0.014 s the driver asks for, so the ring
    // turns again but the second tap is dropped.
    b.hero.turn(1.01, false);
    EXPECT_EQ(b.hero.detent(), 2);
    b.settle(1.01);
    EXPECT_EQ(b.hero.ringDegrees(), 90);
    EXPECT_EQ(b.haptics->taps().size(), 1u) << "the driver keeps 0.014 s between detents";
}

TEST(WelcomeHeroModel, UnderReduceMotionTheRingStandsStillAndTheLitIconStepsRound) {
    HeroBed b;
    b.hero.appear(1, true);
    EXPECT_EQ(b.hero.scale(), 1) << "no growing in";
    EXPECT_LT(b.hero.opacity(), 1);
    b.hero.turn(1, true);
    // Everything must rest within 0.2 s; only the fade-in needs frames here, as neither ring nor
    // mascot moves.
    EXPECT_FALSE(b.settle(1) > 1.2);
    EXPECT_EQ(b.hero.ringDegrees(), 0);
    EXPECT_EQ(b.hero.wobbleDegrees(), 0);
    EXPECT_EQ(b.lit(), 7) << "the lock lights in its own place at 10:30";
    EXPECT_EQ(b.hero.opacity(), 1);
    EXPECT_EQ(b.haptics->taps().size(), 1u) << "the feedback stays";
}

} // namespace
} // namespace orvane
