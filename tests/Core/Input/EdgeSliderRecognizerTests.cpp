/*
 * Sends single frames to an EdgeSliderRecognizer and compares the returned event and the phase
 * with expected values. A finger that lands in the band of a live edge becomes a Candidate, enough
 * vertical travel gives Began, and later frames give Moved in whole steps until Ended. A landing
 * or direction that does not fit leads to Blocked, which lasts until an empty frame. The remaining
 * tests cover the arithmetic of stepped, which turns steps into a new value, and the raw names of
 * the edges.
 */
#include "Core/Input/EdgeSliderRecognizer.hpp"

#include "TouchScript.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace orvane {
namespace {

using testing::frame;
using testing::touch;
using R = EdgeSliderRecognizer;
using Event = R::Event;

// Typed as Event so that it compares directly with what process and reset return.
const Event idle = R::Idle{};

TEST(EdgeSliderRecognizer, SlideEngagesThenReportsWholeSteps) {
    R edge({EdgeSide::left});
    EXPECT_EQ(edge.process(frame({touch(1, 0.05, 0.3)}), false), idle);
    EXPECT_EQ(edge.phase, R::Phase(R::Candidate{1, EdgeSide::left, {0.05, 0.3}}));
    // The finger rose 0.07 and drifted 0.02 sideways, enough to engage. Began carries no steps, so
    // this travel is still owed.
    EXPECT_EQ(edge.process(frame({touch(1, 0.07, 0.37)}), false), Event(R::Began{EdgeSide::left}));
    EXPECT_TRUE(edge.isEngaged());
    // The travel before engaging is reported on the next frame.
    EXPECT_EQ(edge.process(frame({touch(1, 0.07, 0.37)}), false), Event(R::Moved{EdgeSide::left, 1}));
    // The finger is now 0.12 above its landing, which is two whole steps of 0.05; one was reported
    // before, so one is new.
    EXPECT_EQ(edge.process(frame({touch(1, 0.07, 0.42)}), false), Event(R::Moved{EdgeSide::left, 1}));
    // At 0.13 the total is still two steps, and the remainder is kept for later. The steps
    // reported so far reach 0.40, so the drop to 0.28 below covers 0.12 and gives -2.
    EXPECT_EQ(edge.process(frame({touch(1, 0.07, 0.43)}), false), idle);
    // Once engaged the finger may leave the rim; moving down counts negative.
    EXPECT_EQ(edge.process(frame({touch(1, 0.5, 0.28)}), false), Event(R::Moved{EdgeSide::left, -2}));
    EXPECT_EQ(edge.process(frame({}), false), Event(R::Ended{EdgeSide::left}));
    EXPECT_EQ(edge.phase, R::Phase(R::None{}));
}

TEST(EdgeSliderRecognizer, AStepOfExactlyOneGridHeightCountsDespiteRounding) {
    R edge({EdgeSide::right});
    edge.process(frame({touch(1, 0.95, 0.35)}), false);
    // Began leaves the travel unreported, so the next frame is measured from the landing at 0.35.
    // Cutting the quotient below to a whole number without allowing for rounding would give 0
    // steps.
    EXPECT_EQ(edge.process(frame({touch(1, 0.95, 0.42)}), false), Event(R::Began{EdgeSide::right}));
    // (0.30 − 0.35) ÷ 0.05 is −0.9999999999999998 in doubles.
    EXPECT_EQ(edge.process(frame({touch(1, 0.95, 0.30)}), false), Event(R::Moved{EdgeSide::right, -1}));
}

TEST(EdgeSliderRecognizer, LandingAndDirectionDecideWhetherASlideBegins) {
    // Landing must be strictly inside a band: x below 0.1 on the left, above 0.9 on the right.
    // Vertical travel must be more than twice the sideways drift: with a drift of 0.03125, a
    // travel of 0.0625 fails and 0.0626 passes. In the last case the travel is four times the
    // drift of 0.0625, so only the limit on drift can refuse it.
    struct Case {
        const char* name;
        std::set<EdgeSide> sides;
        Point land;
        Point move;
        bool engages;
    };
    // Binary fractions keep "exactly twice the drift" exact.
    const Case cases[] = {
        {"left rim", {EdgeSide::left}, {0.05, 0.3}, {0.05, 0.4}, true},
        {"right rim", {EdgeSide::left, EdgeSide::right}, {0.95, 0.5}, {0.95, 0.3}, true},
        {"exactly on the left band's edge", {EdgeSide::left}, {0.1, 0.3}, {0.1, 0.4}, false},
        {"exactly on the right band's edge", {EdgeSide::right}, {0.9, 0.3}, {0.9, 0.4}, false},
        {"rim that is not live", {EdgeSide::left}, {0.95, 0.3}, {0.95, 0.4}, false},
        {"middle of the pad", {EdgeSide::left, EdgeSide::right}, {0.5, 0.3}, {0.5, 0.4}, false},
        {"travel exactly twice the drift", {EdgeSide::left}, {0.0625, 0.25}, {0.09375, 0.3125}, false},
        {"travel a little more than twice the drift", {EdgeSide::left}, {0.0625, 0.25}, {0.09375, 0.3126}, true},
        {"sideways drift over the limit", {EdgeSide::left}, {0.02, 0.25}, {0.0825, 0.5}, false},
    };
    for (const auto& c : cases) {
        R edge(c.sides);
        edge.process(frame({touch(1, c.land.x, c.land.y)}), false);
        edge.process(frame({touch(1, c.move.x, c.move.y)}), false);
        EXPECT_EQ(edge.isEngaged(), c.engages) << c.name;
        if (!c.engages) { // NOLINT(readability-braces-around-statements)
            // Blocked until the pad is empty, even if the finger then slides properly.
            edge.process(frame({touch(1, c.land.x, c.land.y + 0.3)}), false);
            EXPECT_FALSE(edge.isEngaged()) << c.name;
        }
    }
}

TEST(EdgeSliderRecognizer, SmallTravelKeepsTheCandidate) {
    R edge({EdgeSide::left});
    edge.process(frame({touch(1, 0.05, 0.3)}), false);
    // A travel of 0.04 is too short to decide, so the finger stays a candidate and is not blocked.
    EXPECT_EQ(edge.process(frame({touch(1, 0.06, 0.34)}), false), idle);
    EXPECT_TRUE(std::holds_alternative<R::Candidate>(edge.phase));
    // Id 2 takes the place of id 1 without an empty frame between them. It lands in the band, yet
    // it blocks and does not become a new candidate.
    edge.process(frame({touch(2, 0.05, 0.4)}), false); // another finger
    EXPECT_EQ(edge.phase, R::Phase(R::Blocked{}));
}

TEST(EdgeSliderRecognizer, OtherContactsEndAndBlockASlide) {
    R edge({EdgeSide::left});
    edge.process(frame({touch(1, 0.05, 0.3)}), false);
    edge.process(frame({touch(1, 0.05, 0.4)}), false);
    ASSERT_TRUE(edge.isEngaged());
    EXPECT_EQ(edge.process(frame({touch(1, 0.05, 0.4), touch(2, 0.5, 0.5)}), false), Event(R::Ended{EdgeSide::left}));
    EXPECT_EQ(edge.phase, R::Phase(R::Blocked{}));
    // Ended was already sent when the second finger came down, so lifting reports nothing more.
    EXPECT_EQ(edge.process(frame({}), false), idle);
    EXPECT_EQ(edge.phase, R::Phase(R::None{}));

    // A different single finger also ends it.
    edge.process(frame({touch(3, 0.05, 0.3)}), false);
    edge.process(frame({touch(3, 0.05, 0.4)}), false);
    // The new finger stands exactly where the old one was; the id alone ends the slide.
    EXPECT_EQ(edge.process(frame({touch(4, 0.05, 0.4)}), false), Event(R::Ended{EdgeSide::left}));

    // A palm alone blocks without any event; a palm beside one finger is ignored.
    R palm({EdgeSide::left});
    EXPECT_EQ(palm.process(frame({touch(5, 0.05, 0.3, 30)}), false), idle);
    EXPECT_EQ(palm.phase, R::Phase(R::Blocked{}));
    // Needs its own recognizer, since the one above stays blocked until its pad is empty.
    R withPalm({EdgeSide::left});
    withPalm.process(frame({touch(6, 0.05, 0.3), touch(7, 0.5, 0.1, 26.5f)}), false);
    EXPECT_TRUE(std::holds_alternative<R::Candidate>(withPalm.phase));
}

TEST(EdgeSliderRecognizer, TypingBlocksANewSlideButNotARunningOne) {
    R edge({EdgeSide::left});
    edge.process(frame({touch(1, 0.05, 0.3)}), true);
    EXPECT_EQ(edge.phase, R::Phase(R::Blocked{}));

    R running({EdgeSide::left});
    running.process(frame({touch(1, 0.05, 0.3)}), false);
    running.process(frame({touch(1, 0.05, 0.4)}), false);
    // Three steps: the travel from 0.30 to 0.45 is 0.15, including the part made before Began.
    // Typing is ignored once the slide is engaged.
    EXPECT_EQ(running.process(frame({touch(1, 0.05, 0.45)}), true), Event(R::Moved{EdgeSide::left, 3}));
    // A reset during a slide returns Ended, so whoever follows the slide can close it; a second
    // reset has nothing left to end.
    EXPECT_EQ(running.reset(), Event(R::Ended{EdgeSide::left}));
    EXPECT_EQ(running.reset(), idle);
}

TEST(EdgeSliderRecognizer, Stepped) {
    // A step goes to the next grid line rather than adding the size: 0.47 is 9.4 steps of 0.05, so
    // up gives 0.5 and down gives 0.45. Results stay within the bounds, which is why 0.5 plus
    // three steps of 0.1 stops at 0.7. Zero steps, or a size of zero or less, leave the value
    // alone. A value within rounding error of a grid line counts as on it, so one step down from
    // 0.30000000000000004 gives 0.2 and not 0.3.
    struct Case {
        double value;
        int steps;
        double size;
        double lower, upper;
        double expected;
    };
    const Case cases[] = {
        {0.47, 1, 0.05, 0, 1, 0.5},
        {0.47, -1, 0.05, 0, 1, 0.45},
        {0.5, 3, 0.1, 0, 0.7, 0.7},
        {0.5, 0, 0.1, 0, 0.7, 0.5},
        {0.1 * 3, -1, 0.1, 0, 1, 0.2}, // 0.30000000000000004
        {0.3, 1, 0.1, 0, 1, 0.4},      // 0.29999999999999999
        {0.3, -1, 0.1, 0, 1, 0.2},
        {0.05, -3, 0.05, 0, 1, 0},
        {0.5, 2, 0, 0, 1, 0.5},
        {0.5, 2, -0.1, 0, 1, 0.5},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(R::stepped(c.value, c.steps, c.size, c.lower, c.upper), c.expected, 1e-12)
            << c.value << " by " << c.steps << " of " << c.size;
    EXPECT_TRUE(std::isnan(R::stepped(NAN, 1, 0.1, 0, 1)));
    // Every step moves, all the way along a grid built by repeated addition.
    double value = 0;
    for (int i = 0; i < 10; ++i) value = R::stepped(value, 1, 0.1, 0, 1);
    EXPECT_NEAR(value, 1, 1e-12);
    for (int i = 0; i < 10; ++i) {
        const double next = R::stepped(value, -1, 0.1, 0, 1);
        // Strictly less: if rounding put a value just above its own grid line, a step down could
        // land on that same line and the slider would stick.
        EXPECT_LT(next, value);
        value = next;
    }
}

TEST(EdgeSide, RawValues) {
    EXPECT_EQ(rawValue(EdgeSide::left), "left");
    EXPECT_EQ(edgeSideFromRaw("right"), EdgeSide::right);
    // The match is exact, capitals included; an unknown name gives nullopt rather than a default
    // edge.
    EXPECT_EQ(edgeSideFromRaw("Left"), std::nullopt);
}

} // namespace
} // namespace orvane
