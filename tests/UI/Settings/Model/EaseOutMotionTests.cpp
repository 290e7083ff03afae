#include "UI/Settings/Model/EaseOutMotion.hpp"
#include "UI/Settings/Model/MascotWiggle.hpp"
#include "UI/Settings/Model/PaneCrossfade.hpp"
#include "UI/Settings/Model/PressFeedback.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(EaseOutMotionTests, EasesToItsTargetOnTheCallersClock) {
    EaseOutMotion motion(0.2);
    motion.moveTo(1, 10, true);
    struct Sample {
        double at;
        double value;
        bool moving;
    };
    // Quick at first, slow at the end, there after its time, whatever the time stands at.
    for (const Sample& s : {Sample{10, 0, true}, Sample{10.05, 0.4375, true}, Sample{10.1, 0.75, true},
                            Sample{10.2, 1, false}, Sample{12, 1, false}}) {
        EXPECT_NEAR(motion.value(s.at), s.value, 1e-9) << s.at;
        EXPECT_EQ(motion.isMoving(s.at), s.moving) << s.at;
    }
    // Turned around half-way, it leaves from where it is, not from where it last rested.
    motion.moveTo(0, 20, true);
    motion.moveTo(1, 20.1, true);
    EXPECT_NEAR(motion.value(20.1), 0.25, 1e-9);
    // Without animation it is there at once.
    motion.moveTo(0.5, 20.15, false);
    EXPECT_EQ(motion.value(20.15), 0.5);
    EXPECT_FALSE(motion.isMoving(20.15));
}

TEST(EaseOutMotionTests, APaneSwitchFadesTheOldPaneOutUnlessMotionIsReduced) {
    PaneCrossfade fade;
    EXPECT_FALSE(fade.isRunning(0));
    EXPECT_EQ(fade.outgoing(0), 0);

    fade.start(1, false);
    EXPECT_EQ(fade.outgoing(1), 1);
    EXPECT_NEAR(fade.outgoing(1.075), 0.25, 1e-9);
    EXPECT_TRUE(fade.isRunning(1.1));
    // Another switch mid-fade starts afresh from the pane shown then.
    fade.start(1.1, false);
    EXPECT_EQ(fade.outgoing(1.1), 1);
    EXPECT_EQ(fade.outgoing(1.25), 0);
    EXPECT_FALSE(fade.isRunning(1.25));

    fade.start(2, true);
    EXPECT_EQ(fade.outgoing(2), 0);
    EXPECT_FALSE(fade.isRunning(2));
}

TEST(EaseOutMotionTests, APressShrinksAndDimsAndAHoverBrightensEvenWithMotionReduced) {
    struct Case {
        bool reduceMotion;
        double pressedScale;
    };
    for (const Case c : {Case{false, PressFeedback::kPressedScale}, Case{true, 1}}) {
        PressFeedback feedback;
        feedback.setPressed(true, 0, c.reduceMotion);
        EXPECT_EQ(feedback.scale(0), 1) << c.reduceMotion;
        EXPECT_TRUE(feedback.isMoving(0.05));
        EXPECT_NEAR(feedback.scale(0.11), c.pressedScale, 1e-9) << c.reduceMotion;
        EXPECT_NEAR(feedback.opacity(0.11), PressFeedback::kPressedOpacity, 1e-9) << c.reduceMotion;
        EXPECT_FALSE(feedback.isMoving(0.11));
        // Let go half-way back: it returns from where it is.
        feedback.setPressed(false, 1, c.reduceMotion);
        EXPECT_NEAR(feedback.opacity(1), PressFeedback::kPressedOpacity, 1e-9);
        EXPECT_NEAR(feedback.opacity(1.11), 1, 1e-9);

        feedback.setHovered(true, 2);
        EXPECT_NEAR(feedback.hover(2.06), 0.75, 1e-9) << c.reduceMotion;
        EXPECT_EQ(feedback.hover(2.12), 1);
    }
}

TEST(EaseOutMotionTests, TheMascotSwingsClockwiseAndSettlesUprightUnlessMotionIsReduced) {
    MascotWiggle wiggle;
    EXPECT_EQ(wiggle.angle(0), 0);
    wiggle.nudge(1, false);
    EXPECT_EQ(wiggle.angle(1), 0);
    const double swung = wiggle.angle(1 + MascotWiggle::kSwingSeconds);
    EXPECT_GT(swung, 9);
    EXPECT_LT(swung, 24);
    EXPECT_LT(wiggle.angle(1.25), swung);
    EXPECT_TRUE(wiggle.isMoving(1.3));
    EXPECT_EQ(wiggle.angle(1.34), 0);
    EXPECT_FALSE(wiggle.isMoving(1.34));

    // Clicked again while leaning: the next swing leaves from the lean.
    wiggle.nudge(2, false);
    const double leaning = wiggle.angle(2.05);
    wiggle.nudge(2.05, false);
    EXPECT_DOUBLE_EQ(wiggle.angle(2.05), leaning);

    wiggle.nudge(3, true);
    EXPECT_EQ(wiggle.angle(3.05), 0);
    EXPECT_FALSE(wiggle.isMoving(3.05));
}

} // namespace
} // namespace orvane
