/*
 * Tests the two halves of the test-spin pad: RotaryDialModel, which turns an angle and counters
 * into the geometry and texts of a dial, and SpinPadInput, which turns touches, mouse drags and
 * scrolling into reports. The dial tests call static functions and compare the values they return.
 * The pad tests feed events in order and compare a written log of the callbacks, since the order
 * of begin, point and end matters as much as their values. The last test connects the pad to the
 * real spin coordinator and counts the detents that come out.
 */
#include "Core/Input/SpinInputCoordinator.hpp"
#include "Platform/Sim/SimPlatform.hpp"
#include "UI/Spike/Model/RotaryDialModel.hpp"
#include "UI/Spike/Model/SpinPadInput.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace orvane {
namespace {

constexpr double kPi = std::numbers::pi;

// The dial works in radians, counted clockwise from the top, while the cases are easier to read in
// degrees.
double degrees(double value) { return value * kPi / 180; }

TEST(RotaryDialModel, TicksFollowTheDetentSizeAndTheDialAngleLightsOneOfThem) {
    struct Case {
        DetentSensitivity sensitivity;
        double angle;
        std::size_t ticks;
        std::optional<int> lit;
    };
    // The spacing is a full turn divided by the ticks: 10° for fine, 15° for medium, 24° for
    // coarse. The angle is brought into one turn and rounded to the nearest tick. So -90° becomes
    // 270°, and 270 / 15 is tick 18; 376° becomes 16°, which is nearest to tick 1; -16° becomes
    // 344°, and 344 / 15 = 22.9 gives tick 23.
    const Case cases[] = {
        {DetentSensitivity::fine, 0, 36, 0},
        {DetentSensitivity::medium, 0, 24, 0},
        {DetentSensitivity::coarse, 0, 15, 0},
        // A quarter turn counter-clockwise lights 9 o'clock.
        {DetentSensitivity::medium, -kPi / 2, 24, 18},
        {DetentSensitivity::medium, 2 * kPi + degrees(16), 24, 1},
        {DetentSensitivity::medium, -degrees(16), 24, 23},
        // Half a tick spacing is 7.5°: 7° still lights the top tick, 8° the next one clockwise.
        {DetentSensitivity::medium, degrees(7), 24, 0},
        {DetentSensitivity::medium, degrees(8), 24, 1},
        {DetentSensitivity::medium, -degrees(8), 24, 23},
    };
    for (const Case& c : cases) {
        // The fields are width, height, angle, sensitivity, detents of this spin, total detents
        // and the source of the spin.
        const auto model = RotaryDialModel::make({236, 236, c.angle, c.sensitivity, 0, 0, std::nullopt});
        ASSERT_EQ(model.ticks.size(), c.ticks);
        // Stays empty if no tick is lit, so a missing highlight fails the comparison after the
        // loop just as a wrong one does.
        std::optional<int> lit;
        for (std::size_t i = 0; i < model.ticks.size(); ++i) {
            if (model.ticks[i].highlighted) {
                EXPECT_FALSE(lit) << "one lit tick at most";
                lit = int(i);
            }
        }
        EXPECT_EQ(lit, c.lit) << c.angle;
    }
    // Whole turns drop out and a negative angle wraps to the end of the turn, so the result lies
    // between zero and a full turn.
    EXPECT_NEAR(RotaryDialModel::reducedAngle(2 * kPi + 0.1), 0.1, 1e-12);
    EXPECT_NEAR(RotaryDialModel::reducedAngle(-0.1), 2 * kPi - 0.1, 1e-12);
}

TEST(RotaryDialModel, ThePointerAndTheLitTickPointAlongTheDialAngleInTheCanvas) {
    // A canvas that is wider than high shows that the dial is centred and sized to fit: the radius
    // of 46 stays inside the 50 that the height allows.
    const auto up = RotaryDialModel::make({200, 100, 0, DetentSensitivity::medium, 0, 0, std::nullopt});
    EXPECT_EQ(up.center, (Point{100, 50}));
    EXPECT_DOUBLE_EQ(up.radius, 46);
    EXPECT_DOUBLE_EQ(up.faceRadius, 0.78 * 46);
    EXPECT_NEAR(up.pointer.from.x, 100, 1e-9);
    // The face radius is 0.78 * 46 = 35.88 and the pointer reaches 0.88 of it, 31.57, so its tip
    // is at y = 18.43.
    EXPECT_NEAR(up.pointer.to.y, 50 - 0.88 * up.faceRadius, 1e-9) << "straight up in a y-down canvas";
    EXPECT_NEAR(up.ticks[0].line.to.y, 50 - 0.99 * 46, 1e-9) << "the lit tick reaches further out";
    // Angles count from the top, so the sine gives x, not y. Tick 1 is at 15° and starts at 0.87
    // of the radius, which puts x near 110.36.
    EXPECT_NEAR(up.ticks[1].line.from.x, 100 + 0.87 * 46 * std::sin(degrees(15)), 1e-9);
    // Measures the outer end as a distance from the centre: an unlit tick stops at 0.94 of the
    // radius, the lit one at 0.99.
    EXPECT_NEAR(std::hypot(up.ticks[1].line.to.x - 100, up.ticks[1].line.to.y - 50), 0.94 * 46, 1e-9);

    const auto left = RotaryDialModel::make({100, 100, -kPi / 2, DetentSensitivity::medium, 0, 0, std::nullopt});
    EXPECT_NEAR(left.pointer.to.x, 50 - 0.88 * left.faceRadius, 1e-9);
    EXPECT_NEAR(left.pointer.to.y, 50, 1e-9);
}

TEST(RotaryDialModel, CountersAndTheSourceOfTheRunningSpin) {
    // Zero still carries a plus sign, and without a source the line invites the user to spin.
    const auto idle = RotaryDialModel::make({236, 236, 0, DetentSensitivity::medium, 0, 0, std::nullopt});
    EXPECT_EQ(idle.sessionText, "+0");
    EXPECT_EQ(idle.totalText, "This spin · Total +0");
    EXPECT_EQ(idle.sourceText, "Spin to Feel");
    const auto pad = RotaryDialModel::make(
        {236, 236, 0, DetentSensitivity::medium, -3, 42, SpinTriggerSource::inWindowPlayground});
    EXPECT_EQ(pad.sessionText, "-3");
    EXPECT_EQ(pad.totalText, "This spin · Total +42");
    EXPECT_EQ(pad.sourceText, "Test-Spin Pad");
    EXPECT_EQ(RotaryDialModel::sourceLine(SpinTriggerSource::cornerThumbSpin), "Corner Thumb + Spin");
}

// The pad's reports, written down in order.
struct PadLog {
    // The callbacks capture this object's address, so a PadLog must stay where it was built and
    // not be copied or moved.
    SpinPadInput input;
    std::vector<std::string> log;

    PadLog() {
        input.setCallbacks({[this] { log.push_back("began"); },
                            [this](Point p, double t) {
                                // Streams print doubles with up to six significant digits and no
                                // trailing zeros, which is why the expected texts read "@1" and
                                // "0.25".
                                std::ostringstream text;
                                text << "point " << p.x << "," << p.y << " @" << t;
                                log.push_back(text.str());
                            },
                            [this](double units, double t) {
                                std::ostringstream text;
                                text << "units " << units << " @" << t;
                                log.push_back(text.str());
                            },
                            [this] { log.push_back("ended"); }, [this](bool in) { log.push_back(in ? "in" : "out"); }});
    }
    // Hands over the log and leaves it empty, so each check sees only what was reported since the
    // previous one.
    std::vector<std::string> take() { return std::exchange(log, {}); }
};

using Touches = std::vector<SpinPadInput::Touch>;
using Log = std::vector<std::string>;

TEST(SpinPadInput, OneTouchIsFollowedUntilItLiftsAndOtherFingersAddNothing) {
    PadLog pad;
    // Two fingers land together: one is followed.
    pad.input.touchesBegan({{1, {0.25, 0.5}}, {2, {0.75, 0.5}}}, 1);
    EXPECT_EQ(pad.take(), (Log{"began", "point 0.25,0.5 @1"}));
    // The list contains fingers that were already down along with the new one, and none of them
    // starts a second spin.
    pad.input.touchesBegan({{1, {0.25, 0.5}}, {2, {0.75, 0.5}}, {3, {0.5, 0.5}}}, 1.1);
    EXPECT_EQ(pad.take(), Log{}) << "a touch is already followed";
    pad.input.touchesMoved({{1, {0.3, 0.6}}, {2, {0.7, 0.4}}}, 1.2);
    EXPECT_EQ(pad.take(), (Log{"point 0.3,0.6 @1.2"}));
    pad.input.touchesMoved({{2, {0.7, 0.3}}}, 1.25);
    EXPECT_EQ(pad.take(), Log{}) << "another finger moved";
    // A trackpad click during the touch spin adds nothing.
    pad.input.mouseDown({10, 10}, {100, 100}, 1.3);
    pad.input.mouseDragged({20, 10}, {100, 100}, 1.31);
    // The release must stay silent as well, or the spin of the finger still on the pad would be
    // reported as ended.
    pad.input.mouseUp();
    EXPECT_EQ(pad.take(), Log{});
    // The argument lists the touches that remain, not those that lifted. Finger 1 is still in it,
    // so the spin goes on; the next call lists only finger 2, so the followed finger is gone and
    // the spin ends.
    pad.input.touchesEnded({{1, {0.3, 0.6}}});
    EXPECT_EQ(pad.take(), Log{}) << "the other finger lifted";
    pad.input.touchesEnded({{2, {0.7, 0.3}}});
    EXPECT_EQ(pad.take(), (Log{"ended"})) << "the followed one lifted while another stays down";
    pad.input.touchesMoved({{2, {0.6, 0.3}}}, 1.5);
    EXPECT_EQ(pad.take(), Log{}) << "the remaining finger is not taken up";
    EXPECT_FALSE(pad.input.followedTouch());
    // Cancelling when no touch is followed must not report a second end.
    pad.input.touchesCancelled();
    EXPECT_EQ(pad.take(), Log{});
}

TEST(SpinPadInput, ContactFramesBeginFollowAndEndASpin) {
    struct Case {
        const char* name;
        std::vector<Touches> frames;
        Log expected;
    };
    // Each frame holds every finger in contact at that moment, so a lift shows as an identifier
    // that is missing from the next frame. In the case with two fingers, 4 is followed and
    // vanishes in frame 1, which ends the spin. Finger 5 was already down and is passed over in
    // frames 1 and 2, until the new finger 7 begins another spin in frame 3.
    const Case cases[] = {
        {"a circling finger", {{{4, {0.5, 0.8}}}, {{4, {0.8, 0.5}}}, {}},
         {"began", "point 0.5,0.8 @0", "point 0.8,0.5 @1", "ended"}},
        // The same point again and again: the coordinator sees no movement, so no detent.
        {"a still finger", {{{4, {0.5, 0.8}}}, {{4, {0.5, 0.8}}}, {{4, {0.5, 0.8}}}},
         {"began", "point 0.5,0.8 @0", "point 0.5,0.8 @1", "point 0.5,0.8 @2"}},
        {"a lifted finger with a second one down",
         {{{4, {0.5, 0.8}}, {5, {0.1, 0.1}}}, {{5, {0.2, 0.1}}}, {{5, {0.3, 0.1}}}, {{5, {0.3, 0.1}}, {7, {0.9, 0.9}}}},
         {"began", "point 0.5,0.8 @0", "ended", "began", "point 0.9,0.9 @3"}},
        {"a new finger after the lift begins again", {{{4, {0.5, 0.8}}}, {}, {{6, {0.2, 0.2}}}},
         {"began", "point 0.5,0.8 @0", "ended", "began", "point 0.2,0.2 @2"}},
        {"no finger", {{}, {}}, {}},
    };
    for (const Case& c : cases) {
        PadLog pad;
        // The frame's index serves as its time, so "@3" in an expected log means the fourth frame.
        for (std::size_t i = 0; i < c.frames.size(); ++i) pad.input.contactFrame(c.frames[i], double(i));
        EXPECT_EQ(pad.take(), c.expected) << c.name;
    }
}

TEST(SpinPadInput, AMouseDragReportsPointsOnThePadClampedToItsEdges) {
    PadLog pad;
    const Size size{200, 100};
    // Without a press on the pad first, neither the drag nor the release may report anything.
    pad.input.mouseDragged({50, 50}, size, 0.5);
    pad.input.mouseUp();
    EXPECT_EQ(pad.take(), Log{}) << "no drag began here";
    // Points are divided by the pad's size: 50 / 200 and 25 / 100 both give 0.25. In the drag that
    // follows, -30 is held at 0 and 150 / 100 at 1.
    pad.input.mouseDown({50, 25}, size, 1);
    pad.input.mouseDragged({-30, 150}, size, 2);
    // A touch that begins during the drag is followed as well.
    pad.input.touchesBegan({{9, {0.1, 0.9}}}, 2.5);
    pad.input.touchesEnded({});
    pad.input.mouseUp();
    // The second release finds no drag to end, so the log holds two ends for two begins, one pair
    // for the mouse and one for the touch.
    pad.input.mouseUp();
    EXPECT_EQ(pad.take(), (Log{"began", "point 0.25,0.25 @1", "point 0,1 @2", "began", "point 0.1,0.9 @2.5", "ended",
                               "ended"}));

    // Too small a pad reports no points, but the drag still begins and ends.
    pad.input.mouseDown({0.5, 0.5}, {1, 40}, 3);
    pad.input.mouseDragged({0.6, 0.5}, {1, 40}, 4);
    pad.input.mouseUp();
    EXPECT_EQ(pad.take(), (Log{"began", "ended"}));
    // NaN compares false with both bounds, so std::clamp alone would pass it through; here it
    // becomes 0 while the other coordinate is still computed.
    EXPECT_EQ(SpinPadInput::normalized({std::nan(""), 10}, {100, 100}), (Point{0, 0.1}));

    pad.input.hoverChanged(true);
    pad.input.hoverChanged(false);
    EXPECT_EQ(pad.take(), (Log{"in", "out"}));
}

TEST(SpinPadInput, ScrollEventsBecomeDetents) {
    using Kind = SpinPadInput::ScrollKind;
    struct Case {
        Kind kind;
        double delta;
        bool fn;
        std::optional<double> units;
    };
    // Precise deltas are divided by 18, so 9 gives 0.5 and -36 gives -2, while 0.018 gives 0.001,
    // which is too small to report. A notch below one is raised to a full detent with its sign
    // kept, and 2 stays 2. Negative zero and NaN must give nothing, since going by the sign alone
    // would turn them into a detent.
    const Case cases[] = {
        // Trackpad scrolling over the pad counts only with Fn held; 18 points make a detent.
        {Kind::precise, 9, false, std::nullopt},
        {Kind::precise, 9, true, 0.5},
        {Kind::precise, -36, true, -2},
        {Kind::precise, 0.018, true, std::nullopt},
        // Every notch of a classic wheel is at least one detent.
        {Kind::notched, 0.3, false, 1},
        {Kind::notched, -0.3, false, -1},
        {Kind::notched, 1, false, 1},
        {Kind::notched, 2, true, 2},
        {Kind::notched, 0, false, std::nullopt},
        {Kind::notched, -0.0, false, std::nullopt},
        {Kind::notched, std::nan(""), false, std::nullopt},
        // A high-resolution wheel sends a notch in eighths.
        {Kind::highResolution, 0.125, false, 0.125},
        {Kind::highResolution, -0.125, false, -0.125},
        {Kind::highResolution, 0.0005, false, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SpinPadInput::scrollUnits({c.delta, c.kind, c.fn, 0}), c.units) << int(c.kind) << " " << c.delta;
    }
    PadLog pad;
    // The event's time, the last field, is passed on unchanged; the event with a delta of zero
    // makes no report at all.
    pad.input.scroll({1, Kind::notched, false, 7});
    pad.input.scroll({0, Kind::notched, false, 8});
    EXPECT_EQ(pad.take(), (Log{"units 1 @7"})) << "scrolling never begins or ends a spin itself";
}

// The pad's units through the spin coordinator's playground: the detents a user feels per notch.
TEST(SpinPadInput, ANotchOfEitherWheelTurnsThePlaygroundByOneDetent) {
    sim::SimPlatform sim;
    SpinInputCoordinator coordinator(sim.platform);
    std::vector<std::int64_t> detents;
    coordinator.onRotaryEvent = [&](const RotaryEvent& event) {
        // The event is a variant, and only its Updated form carries a step, so the other kinds are
        // passed over.
        if (const auto* updated = std::get_if<RotaryEvent::Updated>(&event.value)) {
            detents.push_back(updated->step.detentsDelta);
        }
    };
    // Only the scroll callback is filled in, which is enough because scrolling reports units and
    // does not begin or end a spin.
    SpinPadInput pad({{}, {}, [&](double units, double t) { coordinator.ingestPlaygroundScroll(units, t); }, {}, {}});
    // The notches are 0.1 seconds apart and must each give exactly one detent, with no speed-up
    // for following each other. The reverse notch after them gives -1 at once.
    for (int notch = 0; notch < 3; ++notch) pad.scroll({1, SpinPadInput::ScrollKind::notched, false, 1 + notch * 0.1});
    pad.scroll({-1, SpinPadInput::ScrollKind::notched, false, 1.5});
    EXPECT_EQ(detents, (std::vector<std::int64_t>{1, 1, 1, -1}));
    EXPECT_EQ(coordinator.activeSource(), SpinTriggerSource::inWindowPlayground);

    detents.clear();
    // Eight eighths add up to exactly one, as 0.125 has no rounding error in binary. Each is less
    // than a detent, so the coordinator has to carry the fractions over.
    for (int eighth = 0; eighth < 8; ++eighth) {
        pad.scroll({0.125, SpinPadInput::ScrollKind::highResolution, false, 2 + eighth * 0.01});
    }
    // The sum is compared and not the list, so the test does not fix which of the eighths
    // completes the detent.
    std::int64_t total = 0;
    for (auto d : detents) total += d;
    EXPECT_EQ(total, 1);
}

} // namespace
} // namespace orvane
