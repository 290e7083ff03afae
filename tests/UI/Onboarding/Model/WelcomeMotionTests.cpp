/*
 * Checks the motions behind the welcome window by giving them frame times directly: the row of
 * progress pills, the swap between two pages, and the shared frame clock that drives such motions.
 * Each motion is started, advanced to a moment part way, and then run to rest, with the values
 * checked at each stage. Reduce Motion is passed in as a flag when a motion starts.
 */
#include "Platform/Sim/SimFrameClock.hpp"
#include "UI/Onboarding/Model/FrameMotions.hpp"
#include "UI/Onboarding/Model/WelcomePageTransition.hpp"
#include "UI/Onboarding/Model/WelcomeProgressMotion.hpp"

#include "RunToRest.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using test::runToRest;

// The current pill is 22 wide, the others 7, with gaps of 6. A pill with only narrow ones before
// it therefore starts at its position × 13, so pill 3 starts at 39.
TEST(WelcomeProgressMotion, TheMarkerSlidesToTheNewPillWhileTheWidthsFollowAndJumpsUnderReduceMotion) {
    WelcomeProgressMotion pills;
    pills.moveTo(0, false);
    EXPECT_FALSE(pills.advance(0)) << "the first placement jumps";
    EXPECT_DOUBLE_EQ(pills.width(0), 22);
    EXPECT_DOUBLE_EQ(pills.width(1), 7);
    EXPECT_DOUBLE_EQ(pills.markerLeft(), 0);
    // One wide pill, six narrow ones and six gaps: 22 + 42 + 36 = 100.
    EXPECT_DOUBLE_EQ(pills.rowWidth(), 22 + 6 * 7 + 6 * 6);

    pills.moveTo(3, false);
    // moveTo takes no time, so the frames at 1 and 1.05 are what bring the motion to a point part
    // way.
    pills.advance(1);
    pills.advance(1.05);
    EXPECT_GT(pills.markerLeft(), 0);
    EXPECT_LT(pills.markerLeft(), 3 * 13);
    EXPECT_GT(pills.width(0), 7);
    // The degree to which a pill counts as passed runs from 0 to 1 and moves gradually too; the
    // current pill ends at 0.
    EXPECT_GT(pills.earlier(1), 0);
    EXPECT_LT(pills.earlier(1), 1);
    runToRest(pills, 1.05);
    EXPECT_NEAR(pills.markerLeft(), 3 * 13, 0.01);
    EXPECT_NEAR(pills.left(3), 3 * 13, 0.01) << "the marker lies on the wide pill";
    EXPECT_DOUBLE_EQ(pills.width(3), 22);
    EXPECT_DOUBLE_EQ(pills.earlier(2), 1);
    EXPECT_DOUBLE_EQ(pills.earlier(3), 0);
    EXPECT_EQ(pills.pillAt(pills.left(1) + 3), 1);
    // 20 into the pill hits only because it is 22 wide by now; a narrow one ends at 7.
    EXPECT_EQ(pills.pillAt(pills.left(3) + 20), 3);
    EXPECT_FALSE(pills.pillAt(-10));

    pills.moveTo(1, true);
    EXPECT_FALSE(pills.advance(10));
    EXPECT_DOUBLE_EQ(pills.markerLeft(), 13);
    EXPECT_DOUBLE_EQ(pills.width(1), 22);
}

TEST(WelcomePageTransition, ThePagesComeAndGoFromTheSideOfTheirDirection) {
    struct Case {
        bool forward;
        double enteringFrom;
        double leavingTo;
    };
    // The leaving page travels 0.65 of the entering page's distance, to the opposite side: 26 ×
    // 0.65 = 16.9.
    for (const Case c : {Case{true, 26, -16.9}, Case{false, -26, 16.9}}) {
        SCOPED_TRACE(c.forward);
        WelcomePageTransition swap;
        swap.start(c.forward, 1, false);
        // A Look lists opacity, scale and horizontal offset. Before the first frame the new page
        // is unseen and set off to its side, while the old one is still untouched.
        EXPECT_EQ(swap.entering(), (WelcomePageTransition::Look{0, 0.985, c.enteringFrom}));
        EXPECT_EQ(swap.leaving(), (WelcomePageTransition::Look{1, 1, 0}));
        swap.advance(1.1);
        EXPECT_GT(swap.entering().opacity, 0);
        EXPECT_LT(swap.leaving().opacity, 1);
        const double end = runToRest(swap, 1.1);
        EXPECT_LT(end, 2);
        EXPECT_EQ(swap.entering(), (WelcomePageTransition::Look{1, 1, 0}));
        EXPECT_EQ(swap.leaving().opacity, 0);
        EXPECT_NEAR(swap.leaving().offsetX, c.leavingTo, 1e-9);
    }
}

TEST(WelcomePageTransition, UnderReduceMotionThePagesOnlyCrossFadeFor014Seconds) {
    WelcomePageTransition swap;
    swap.start(false, 1, true);
    // Started at 1, the fade is half way at 1.07 and over at 1.14, when advance returns false.
    EXPECT_TRUE(swap.advance(1.07));
    EXPECT_EQ(swap.entering().scale, 1);
    EXPECT_EQ(swap.entering().offsetX, 0);
    EXPECT_EQ(swap.leaving().offsetX, 0);
    EXPECT_GT(swap.entering().opacity, 0.5) << "an ease-out is past half way at half time";
    EXPECT_FALSE(swap.advance(1.14));
    EXPECT_EQ(swap.entering(), (WelcomePageTransition::Look{1, 1, 0}));
}

TEST(FrameMotions, TheClockRunsOnlyWhileAMotionMovesAndNotAfterItIsGone) {
    auto clock = std::make_shared<sim::SimFrameClock>();
    FrameMotions motions;
    motions.attach(clock);
    int framesLeft = 2;
    std::vector<double> seen;
    // The motion returns whether it needs another frame. With framesLeft at 2 it says yes at time
    // 1 and no at time 2, so the refresh at 3 finds the clock paused.
    Connection motion = motions.add([&](double now) {
        seen.push_back(now);
        return --framesLeft > 0;
    });
    EXPECT_TRUE(clock->isPaused());
    motions.wake();
    EXPECT_TRUE(clock->refresh(1));
    EXPECT_TRUE(clock->refresh(2));
    EXPECT_FALSE(clock->refresh(3)) << "paused once everything rests";
    EXPECT_EQ(seen, (std::vector<double>{1, 2}));

    framesLeft = 100;
    motions.wake();
    // Disconnected after the wake, so the clock still gives one frame; the motion is not called in
    // it, and with nothing left to move the clock pauses.
    motion.disconnect();
    EXPECT_TRUE(clock->refresh(4));
    EXPECT_TRUE(clock->isPaused()) << "a motion that went away holds no frames";
    EXPECT_EQ(seen.size(), 2u);

    motions.detach();
    EXPECT_EQ(clock->observerCount(), 0u);
}

} // namespace
} // namespace orvane
