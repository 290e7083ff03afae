/*
 * Checks how a Knob validates, changes, rescales and prints its value, and how its shortcuts go to
 * and from JSON. withValue, adjusted, withPressTitle and rescaled are called on const Knobs and
 * give back a new one, so results can be compared with the original. Bad constructor arguments
 * throw, whereas bad numbers given to a finished Knob are ignored, clamped or answered with no
 * result. Knobs that are relative, through their shortcuts or the unit "steps", print by rules of
 * their own.
 */
#include "Base/Support/Text.hpp"
#include "Core/Ring/AwakeDuration.hpp"
#include "Core/Ring/RingKnob.hpp"
#include "Core/Ring/RingValidationError.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace orvane {
namespace {

using M = KeyChord::Modifiers;

// In order: decrease, increase and press, which is optional and unset here. A Knob given these
// shortcuts becomes relative.
const KnobShortcuts kArrows{{123, M{}}, {124, M{}}, std::nullopt};

RingKnob percentKnob(double value = 40, std::vector<double> stops = {0, 50, 100}) {
    return RingKnob("volume", "%", value, {0, 100}, 5, std::move(stops), std::nullopt, "Mute");
}

TEST(RingKnob, ConstructorRefusesBrokenInvariants) {
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    // Each constructor call is wrapped in a function so that it throws inside the try below, not
    // while the table is being built.
    struct Case {
        const char* name;
        std::function<RingKnob()> make;
    } cases[] = {
        {"empty id", [] { return RingKnob("", "%", 0, {0, 1}, 1); }},
        {"value above", [] { return RingKnob("k", "%", 2, {0, 1}, 1); }},
        {"value below", [] { return RingKnob("k", "%", -1, {0, 1}, 1); }},
        {"NaN value", [&] { return RingKnob("k", "%", nan, {0, 1}, 1); }},
        {"NaN bound", [&] { return RingKnob("k", "%", 0, {0, nan}, 1); }},
        {"infinite bound", [&] { return RingKnob("k", "%", 0, {-inf, 1}, 1); }},
        {"inverted range", [] { return RingKnob("k", "%", 0, {1, 0}, 1); }},
        {"step 0", [] { return RingKnob("k", "%", 0, {0, 1}, 0); }},
        {"negative step", [] { return RingKnob("k", "%", 0, {0, 1}, -1); }},
        {"infinite step", [&] { return RingKnob("k", "%", 0, {0, 1}, inf); }},
        {"nine stops", [] { return RingKnob("k", "%", 0, {0, 10}, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8}); }},
        {"stop outside", [] { return RingKnob("k", "%", 0, {0, 10}, 1, {11}); }},
        {"NaN stop", [&] { return RingKnob("k", "%", 0, {0, 10}, 1, {nan}); }},
        {"shortcuts with a stop", [] { return RingKnob("k", "steps", 0, {-5, 5}, 1, {1}, kArrows); }},
        {"invalid shortcut", [] {
             return RingKnob("k", "steps", 0, {-5, 5}, 1, {}, KnobShortcuts{{200, M{}}, {124, M{}}, std::nullopt});
         }},
        {"invalid press chord", [] {
             // Both arrows are valid here, so the refusal has to come from the press chord: being
             // optional does not exempt it from the check.
             return RingKnob("k", "steps", 0, {-5, 5}, 1, {}, KnobShortcuts{{123, M{}}, {124, M{}}, KeyChord{1, M{16}}});
         }},
    };
    for (const auto& c : cases) {
        try {
            c.make();
            ADD_FAILURE() << c.name;
        } catch (const RingValidationError& e) {
            EXPECT_EQ(e.reason(), RingValidationError::Reason::invalidKnob) << c.name;
        }
    }
    // The edge of what is allowed: a range of a single point, an empty unit and eight stops, even
    // if all are equal. The ninth is refused above.
    EXPECT_NO_THROW(RingKnob("k", "", 0, {0, 0}, 1, {0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_NO_THROW(RingKnob("k", "steps", 0, {-5, 5}, 1, {}, kArrows));
}

TEST(RingKnob, ValueChangesStayInRange) {
    const auto knob = percentKnob();
    EXPECT_EQ(knob.withValue(150).value(), 100);
    EXPECT_EQ(knob.withValue(-3).value(), 0);
    EXPECT_EQ(knob.withValue(42.5).value(), 42.5); // not snapped to the step
    EXPECT_EQ(knob.withValue(std::nan("")), knob);
    // Infinity is ignored like NaN, not clamped to 100 as the finite 150 is.
    EXPECT_EQ(knob.withValue(INFINITY), knob);
    // The argument counts steps, not units: 40 + 2 * 5 = 50, and 40 - 100 * 5 = -460 is clamped to
    // 0.
    EXPECT_EQ(knob.adjusted(2).value(), 50);
    EXPECT_EQ(knob.adjusted(-100).value(), 0);
    EXPECT_EQ(knob.adjusted(std::nan("")), knob);
    EXPECT_EQ(knob.withPressTitle(std::nullopt).pressTitle(), std::nullopt);
    EXPECT_EQ(knob.withPressTitle("Mute").withValue(40), knob);
}

TEST(RingKnob, EqualityCoversEveryField) {
    const auto knob = percentKnob();
    EXPECT_EQ(knob, percentKnob());
    EXPECT_NE(knob, percentKnob(41));
    EXPECT_NE(knob, percentKnob(40, {0, 50}));
    EXPECT_NE(knob, knob.withPressTitle("Other"));
    EXPECT_NE(knob, RingKnob("volume", "%", 40, {0, 100}, 1, {0, 50, 100}, std::nullopt, "Mute"));
}

TEST(RingKnob, RescaledMovesStopsAndValueOntoTheNewRange) {
    const auto knob = percentKnob(40, {25, 50});
    // Stops move in proportion: 25 of 100 becomes 50 of 200, and 50 becomes 100. The value is
    // taken from the second argument instead (40 in proportion would be 80), and the step stays at
    // 5.
    const auto moved = knob.rescaled({0, 200}, 50);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->stops(), (std::vector<double>{50, 100}));
    EXPECT_EQ(moved->value(), 50);
    EXPECT_EQ(moved->range(), (ClosedRange{0, 200}));
    EXPECT_EQ(moved->step(), 5);
    EXPECT_EQ(moved->pressTitle(), "Mute");

    EXPECT_EQ(knob.rescaled({0, 200}, 500)->value(), 200);
    // A NaN value falls back to the lower bound; keeping the old 40 would leave it outside 10 to
    // 20.
    EXPECT_EQ(knob.rescaled({10, 20}, std::nan(""))->value(), 10);
    EXPECT_EQ(knob.rescaled({5, 5}, 5), std::nullopt);
    EXPECT_EQ(knob.rescaled({6, 5}, 5), std::nullopt);
    EXPECT_EQ(knob.rescaled({0, std::nan("")}, 5), std::nullopt);
    EXPECT_EQ(knob.rescaled({0, INFINITY}, 5), std::nullopt); // the result would break an invariant
    // The old range has no width, so a position in it has no proportion to carry over.
    EXPECT_EQ(RingKnob("k", "", 3, {3, 3}, 1).rescaled({0, 1}, 0), std::nullopt);
}

TEST(RingKnob, DisplayTexts) {
    // Pins the locale, because the separator in "1,234" depends on it.
    text::ScopedLocale english("en_US");
    const auto seconds = RingKnob("seek", "s", 0, {0, 100000}, 5);
    const auto keystrokes = RingKnob("tabs", "steps", 0, {-1000, 1000}, 1, {}, kArrows);
    const auto steps = RingKnob("dialSlider", "steps", 0, {-1000, 1000}, 1);
    const auto speed = RingKnob("playbackSpeed", "", 1, {0.5, 3}, 0.25);
    const auto awake = RingKnob("keepAwake", "", 0, {0, 6}, 1);
    const auto percent = RingKnob("volume", "%", 0, {0, 100000}, 1);
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    // The values go straight to text and may lie outside the Knob's range, as -40 does for
    // percent. Seconds are cut, so 59.9 gives 0:59; relative counts round halves away from zero
    // and use a typographic minus, where percent has a plain hyphen. Infinite counts stop at
    // 9223372036854774784, the largest double below 2^63, which as seconds makes 2562047788015215
    // h, 13 min and 4 s.
    struct Case {
        const RingKnob& knob;
        double value;
        std::string text;
    } cases[] = {
        {seconds, 75, "1:15"},
        {seconds, 59.9, "0:59"},
        {seconds, -5, "0:00"},
        {seconds, 3600, "1:00:00"},
        {seconds, 3725, "1:02:05"},
        {seconds, 36000 * 10, "100:00:00"},
        {seconds, nan, "0:00"},
        {seconds, -inf, "0:00"},
        {seconds, inf, "2562047788015215:13:04"},
        {keystrokes, 2.5, "+3"},
        {keystrokes, -2.5, "−3"},
        {keystrokes, -0.4, "0"},
        {keystrokes, 0, "0"},
        {steps, 12, "+12"},
        {steps, nan, "0"},
        {steps, 1e300, "+9223372036854774784"},
        {steps, -inf, "−9223372036854774784"},
        {speed, 1.0, "1×"},
        {speed, 0.75, "0.75×"},
        {speed, 1.25, "1.25×"},
        {awake, 2, "30m"},
        {awake, 10, "∞"},
        {awake, nan, "Off"},
        {percent, 50, "50"},
        {percent, 49.6, "50"},
        {percent, 1234, "1,234"},
        {percent, -40, "-40"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.knob.text(c.value), c.text) << c.knob.id() << " " << c.value;
    EXPECT_EQ(percent.withValue(75).valueText(), "75");
    // Units change the text rules only when the Knob is not relative.
    EXPECT_EQ(RingKnob("k", "s", 0, {-10, 10}, 1, {}, kArrows).text(3), "+3");
}

TEST(RingKnob, RelativeKnobs) {
    // Either one is enough: the unit "steps" without shortcuts, or shortcuts with another unit.
    EXPECT_TRUE(RingKnob("k", "steps", 0, {0, 1}, 1).isRelative());
    EXPECT_TRUE(RingKnob("k", "%", 0, {0, 1}, 1, {}, kArrows).isRelative());
    EXPECT_FALSE(percentKnob().isRelative());
}

TEST(AwakeDuration, LabelsRoundAndClamp) {
    // Values are rounded to a place on the scale, so 2.6 becomes 3 and reads 1h, and 0.5 becomes 1
    // and reads 15m. Beyond the ends the nearest label holds, and NaN reads Off.
    struct Case {
        double value;
        const char* label;
    } cases[] = {{2.6, "1h"}, {-3, "Off"}, {10, "∞"}, {0.5, "15m"}, {1.49, "15m"}, {5.5, "∞"},
                 {std::nan(""), "Off"}, {-INFINITY, "Off"}, {1e300, "∞"}};
    for (const auto& c : cases) EXPECT_EQ(AwakeDuration::label(c.value), c.label) << c.value;
}

TEST(KnobShortcuts, JsonLeavesOutAnUnsetPress) {
    EXPECT_EQ(kArrows.toJson(), json::parse(R"({"decrease":{"keyCode":123,"modifiers":0},
                                                "increase":{"keyCode":124,"modifiers":0}})"));
    // All three chords are set, so the round trip also covers the press that kArrows leaves out.
    const KnobShortcuts zoom{{27, M::command}, {24, M::command}, KeyChord{29, M::command}};
    EXPECT_EQ(KnobShortcuts::fromJson(zoom.toJson()), zoom);
    EXPECT_EQ(KnobShortcuts::fromJson(json::parse(R"({"decrease":{"keyCode":123,"modifiers":0},
                                                      "increase":{"keyCode":124,"modifiers":0},"press":null})")),
              kArrows);
    // Unlike press, increase is required.
    EXPECT_THROW(KnobShortcuts::fromJson(json::parse(R"({"decrease":{"keyCode":123,"modifiers":0}})")),
                 json::DecodeError);
}

} // namespace
} // namespace orvane
