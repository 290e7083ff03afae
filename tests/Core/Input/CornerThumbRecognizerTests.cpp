/*
 * Plays scripted touch frames into a CornerThumbRecognizer and checks the event each frame returns
 * and the phase it leaves behind. The fixture holds one recognizer and one clock; step sends a
 * single frame and spin sends a whole arc through step, so phase and time carry over between calls
 * in a test. The usual order is to rest the thumb, arm with spin, then send the frame under test.
 * A rejected recognizer stays rejected until an empty frame, hence the step({}) calls between
 * gestures. The table tests build a new recognizer for each case instead.
 */
#include "Core/Input/CornerThumbRecognizer.hpp"

#include "TouchScript.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace orvane {
namespace {

using testing::frame;
using testing::touch;
using Phase = CornerThumbRecognizer::Phase;

// Lies in the bottom-left corner, since y grows upwards on this pad. The default circle comes no
// nearer to it than about 0.47, far beyond the 0.12 that a spinner has to keep.
constexpr Point thumbSpot{0.05, 0.05};
constexpr Point circleCenter{0.55, 0.5};

// Zero degrees points right and angles grow anticlockwise, so onCircle(-90) is the lowest point,
// (0.55, 0.3).
Point onCircle(double degrees, double radius = 0.2, Point center = circleCenter) {
    const double a = degrees * std::numbers::pi / 180;
    return {center.x + radius * std::cos(a), center.y + radius * std::sin(a)};
}

struct CornerThumbTest : ::testing::Test {
    CornerThumbRecognizer corner{CornerThumbZone::eitherLeft};
    double time = 0;

    CornerThumbEvent step(std::initializer_list<TouchPoint> touches, bool typing = false) {
        // The clock moves first, so after the call `time` is the timestamp of the frame just
        // processed; spin compares the Armed event with it.
        time += 0.01;
        return corner.process(frame(touches, time), typing);
    }
    // Thumb (id 1) resting at `thumb`, spinner (id 2 by default) drawing an arc in 3° steps; answers the index of
    // the frame that armed, or -1.
    int spin(double fromDegrees, double toDegrees, Point thumb = thumbSpot, int spinner = 2) {
        int armedAt = -1;
        const double direction = toDegrees > fromDegrees ? 3 : -3;
        int i = 0;
        // Both ends are included: -90 to -30 sends 21 frames. The index i counts frames, so frame
        // 6 stands 18° past the start.
        for (double deg = fromDegrees; direction > 0 ? deg <= toDegrees : deg >= toDegrees; deg += direction, ++i) {
            const Point p = onCircle(deg);
            const auto event = step({touch(1, thumb.x, thumb.y), touch(spinner, p.x, p.y)});
            if (event.is<CornerThumbEvent::Armed>()) {
                EXPECT_EQ(armedAt, -1) << "armed twice";
                armedAt = i;
                const auto* armed = event.as<CornerThumbEvent::Armed>();
                // The recognizer is never told the centre and has to derive it from the path,
                // hence the tolerance. The starting point below must match exactly: it is the
                // spinner's place on the arming frame, not where it landed.
                EXPECT_NEAR(armed->spinCenter.x, circleCenter.x, 0.01);
                EXPECT_NEAR(armed->spinCenter.y, circleCenter.y, 0.01);
                EXPECT_EQ(armed->initialPoint, p);
                EXPECT_EQ(armed->timestamp, time);
            } else if (armedAt >= 0) {
                // Once armed, each further frame of the arc has to report Spinning; frames before
                // arming are not checked here.
                EXPECT_TRUE(event.is<CornerThumbEvent::Spinning>()) << "frame " << i;
            }
        }
        return armedAt;
    }
};

TEST_F(CornerThumbTest, ThumbInTheCornerAndAQuarterCircleArms) {
    step({touch(1, thumbSpot.x, thumbSpot.y)});
    EXPECT_EQ(corner.phase, Phase(Phase::ThumbAnchored{1, thumbSpot}));
    const int armedAt = spin(-90, 0);
    // Needs at least four path points and a sweep of π/10 (18°, six steps of 3°).
    EXPECT_GE(armedAt, 6);
    // Frame 10 is 30° into the arc, so arming may lag the minimum sweep by four frames at most.
    EXPECT_LE(armedAt, 10);
    EXPECT_TRUE(corner.isArmed());
    // spin stopped at 0°, so 3° carries on the same arc with the same step.
    const Point p = onCircle(3);
    const auto event = step({touch(1, thumbSpot.x, thumbSpot.y), touch(2, p.x, p.y)});
    ASSERT_TRUE(event.is<CornerThumbEvent::Spinning>());
    EXPECT_EQ(event.as<CornerThumbEvent::Spinning>()->point, p);
}

TEST_F(CornerThumbTest, BothFingersLandingTogetherArmToo) {
    // No thumb frame comes first, so the recognizer meets both touches while still waiting.
    EXPECT_GE(spin(180, 270), 0);
    // Roles are found in either order.
    corner.reset();
    // The spinner is listed first here; the phase must still name id 1 as the thumb, because
    // position decides the role and not the order in the frame.
    const Point p = onCircle(0);
    step({touch(2, p.x, p.y), touch(1, thumbSpot.x, thumbSpot.y)});
    EXPECT_EQ(corner.phase, Phase(Phase::EvaluatingArc{1, thumbSpot, 2}));
}

TEST_F(CornerThumbTest, AStraightStrokeIsRejectedUntilAllFingersLift) {
    step({touch(1, thumbSpot.x, thumbSpot.y)});
    double length = 0;
    // The stroke climbs 0.01 per frame and stops at the rejection, so `length` ends as the travel
    // that caused it.
    for (double y = 0.3; y < 0.8 && !corner.phase.is<Phase::RejectedUntilAllTouchesLift>(); y += 0.01) {
        step({touch(1, thumbSpot.x, thumbSpot.y), touch(2, 0.5, y)});
        length = y - 0.3;
    }
    EXPECT_TRUE(corner.phase.is<Phase::RejectedUntilAllTouchesLift>());
    // The tolerance is smaller than one step, so only the frame at 0.14 passes; 0.13 or 0.15 would
    // fail.
    EXPECT_NEAR(length, 0.14, 0.006);
    // The fingers never left the pad, so even a clean half circle must not arm.
    EXPECT_EQ(spin(-90, 90), -1);
    step({});
    EXPECT_TRUE(corner.phase.is<Phase::Waiting>());
}

TEST_F(CornerThumbTest, WhatMayAnchorAThumb) {
    struct Case {
        const char* name;
        TouchPoint first;
        bool anchors;
    };
    const Case cases[] = {
        {"major axis 26", touch(1, 0.05, 0.05, 26), true},
        {"major axis 26.5 is a palm", touch(1, 0.05, 0.05, 26.5f), false},
        {"top-left corner", touch(1, 0.05, 0.95), true},
        {"outside the zone", touch(1, 0.5, 0.05), false},
        {"right corner with a left zone", touch(1, 0.95, 0.05), false},
    };
    for (const auto& c : cases) {
        CornerThumbRecognizer r(CornerThumbZone::eitherLeft);
        r.process(frame({c.first}), false);
        EXPECT_EQ(r.phase.is<Phase::ThumbAnchored>(), c.anchors) << c.name;
        // A touch that cannot anchor is not merely ignored: it rejects the whole gesture at once.
        EXPECT_EQ(r.phase.is<Phase::RejectedUntilAllTouchesLift>(), !c.anchors) << c.name;
    }
}

TEST_F(CornerThumbTest, ASecondFingerInTheZoneOrNearTheThumbIsRejected) {
    struct Case {
        const char* name;
        Point spinner;
        bool evaluates;
    };
    // The second case is 0.85 or so from the thumb, so only the zone rule can reject it. The third
    // is about 0.112 away, just under the limit.
    const Case cases[] = {
        {"far away", {0.5, 0.5}, true},
        {"inside the zone", {0.1, 0.9}, false},
        {"closer than 0.12", {0.15, 0.1}, false},
        {"just 0.12 away", {0.17, 0.05}, true},
    };
    // Each case runs twice, with the thumb landing a frame earlier and with both fingers in one
    // frame, as the two ways in must apply the same rules.
    for (const bool together : {false, true}) {
        for (const auto& c : cases) {
            CornerThumbRecognizer r(CornerThumbZone::eitherLeft);
            if (!together) r.process(frame({touch(1, thumbSpot.x, thumbSpot.y)}), false);
            r.process(frame({touch(1, thumbSpot.x, thumbSpot.y), touch(2, c.spinner.x, c.spinner.y)}), false);
            EXPECT_EQ(r.phase.is<Phase::EvaluatingArc>(), c.evaluates) << c.name << (together ? " together" : "");
        }
    }
}

TEST_F(CornerThumbTest, ArmedSpinEndsOrIsCancelled) {
    step({touch(1, thumbSpot.x, thumbSpot.y)});
    ASSERT_GE(spin(-90, -30), 0);
    const Point p = onCircle(-30);
    // A third finger cancels an armed spin and leaves the recognizer rejected, while lifting
    // everything, further down, ends the spin and goes straight back to waiting.
    EXPECT_TRUE(step({touch(1, 0.05, 0.05), touch(2, p.x, p.y), touch(3, 0.5, 0.9)}).is<CornerThumbEvent::Cancelled>());
    EXPECT_TRUE(corner.phase.is<Phase::RejectedUntilAllTouchesLift>());
    step({});

    step({touch(1, thumbSpot.x, thumbSpot.y)});
    ASSERT_GE(spin(-90, -30), 0);
    EXPECT_TRUE(step({}).is<CornerThumbEvent::Ended>());
    EXPECT_TRUE(corner.phase.is<Phase::Waiting>());
    // Ended is reported once; the next empty frame is already idle.
    EXPECT_TRUE(step({}).is<CornerThumbEvent::Idle>());
}

TEST_F(CornerThumbTest, LiftingOnlyTheSpinnerEndsAndANewFingerArmsAgain) {
    step({touch(1, thumbSpot.x, thumbSpot.y)});
    ASSERT_GE(spin(-90, -30, {0.06, 0.05}), 0);
    // The new anchor is the thumb's present place, not the original (0.05, 0.05), so drift during
    // the first spin does not count against the next one.
    EXPECT_TRUE(step({touch(1, 0.07, 0.06)}).is<CornerThumbEvent::Ended>());
    EXPECT_EQ(corner.phase, Phase(Phase::ThumbAnchored{1, {0.07, 0.06}}));
    EXPECT_GE(spin(90, 180, {0.07, 0.06}, 5), 0);
}

TEST_F(CornerThumbTest, ThumbDriftLimitsBeforeAndAfterArming) {
    // Armed: a slide of 0.05 is tolerated, 0.065 cancels.
    step({touch(1, thumbSpot.x, thumbSpot.y)});
    ASSERT_GE(spin(-90, -30), 0);
    Point p = onCircle(-27);
    EXPECT_TRUE(step({touch(1, 0.1, 0.05), touch(2, p.x, p.y)}).is<CornerThumbEvent::Spinning>());
    p = onCircle(-24);
    EXPECT_TRUE(step({touch(1, 0.115, 0.05), touch(2, p.x, p.y)}).is<CornerThumbEvent::Cancelled>());
    // Drift cancels into Waiting although both fingers are still down, unlike a third finger,
    // which rejects.
    EXPECT_TRUE(corner.phase.is<Phase::Waiting>());
    step({});

    // Evaluating: a slide of 0.05 rejects.
    step({touch(1, thumbSpot.x, thumbSpot.y)});
    p = onCircle(-90);
    step({touch(1, 0.05, 0.05), touch(2, p.x, p.y)});
    p = onCircle(-87);
    step({touch(1, 0.1, 0.05), touch(2, p.x, p.y)});
    EXPECT_TRUE(corner.phase.is<Phase::RejectedUntilAllTouchesLift>());
}

TEST_F(CornerThumbTest, SpinnerLiftingDuringTheArcTestReturnsToTheAnchoredThumb) {
    step({touch(1, thumbSpot.x, thumbSpot.y)});
    const Point p = onCircle(-90);
    step({touch(1, 0.05, 0.05), touch(2, p.x, p.y)});
    step({touch(1, 0.06, 0.05)});
    // The thumb slid by 0.01, yet the anchor keeps its first place: before arming, a lifted
    // spinner does not move it. The path is emptied so that the next spinner starts a new one.
    EXPECT_EQ(corner.phase, Phase(Phase::ThumbAnchored{1, thumbSpot}));
    EXPECT_TRUE(corner.candidatePath.empty());
}

TEST_F(CornerThumbTest, TypingRejectsExceptDuringAnArmedSpin) {
    step({touch(1, thumbSpot.x, thumbSpot.y)}, true);
    EXPECT_TRUE(corner.phase.is<Phase::RejectedUntilAllTouchesLift>());
    step({});

    step({touch(1, thumbSpot.x, thumbSpot.y)});
    ASSERT_GE(spin(-90, -30), 0);
    const Point p = onCircle(-27);
    EXPECT_TRUE(step({touch(1, 0.05, 0.05), touch(2, p.x, p.y)}, true).is<CornerThumbEvent::Spinning>());
}

TEST_F(CornerThumbTest, TinyMovesDoNotLengthenThePath) {
    step({touch(1, thumbSpot.x, thumbSpot.y)});
    step({touch(1, 0.05, 0.05), touch(2, 0.5, 0.5)});
    step({touch(1, 0.05, 0.05), touch(2, 0.507, 0.5)});
    EXPECT_EQ(corner.candidatePath.size(), 1u);
    // Only 0.002 beyond the last frame but 0.009 from the last stored point. Distance is measured
    // from the stored point, so slow movement still adds up.
    step({touch(1, 0.05, 0.05), touch(2, 0.509, 0.5)});
    EXPECT_EQ(corner.candidatePath.size(), 2u);
}

TEST_F(CornerThumbTest, ATooSmallCircleIsRejectedOnceItsPathIsLongEnough) {
    step({touch(1, thumbSpot.x, thumbSpot.y)});
    double length = 0;
    Point previous = onCircle(0, 0.04, {0.5, 0.5});
    step({touch(1, 0.05, 0.05), touch(2, previous.x, previous.y)});
    for (int i = 1; i < 60 && corner.phase.is<Phase::EvaluatingArc>(); ++i) {
        // Steps of 20° on this radius are chords of about 0.0139, long enough for the path to take
        // each one. Twelve of them make 0.167, the first sum to reach 0.16, so the rejection is
        // due at i = 12.
        const Point p = onCircle(i * 20, 0.04, {0.5, 0.5});
        length += distance(previous, p);
        previous = p;
        step({touch(1, 0.05, 0.05), touch(2, p.x, p.y)});
        EXPECT_EQ(corner.phase.is<Phase::RejectedUntilAllTouchesLift>(), length >= 0.16) << length;
    }
    EXPECT_TRUE(corner.phase.is<Phase::RejectedUntilAllTouchesLift>());
}

} // namespace
} // namespace orvane
