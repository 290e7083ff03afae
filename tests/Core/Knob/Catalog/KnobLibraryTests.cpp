/*
 * Pins down the fixed catalog of knobs: its order, the starting knobs of ten entries, and the
 * functions that turn an entry into a knob or a ring slice. The tests compare whole RingKnob
 * values, so a changed range, step, stop or press title in one of those entries fails here and has
 * to be changed in both places. The last test leaves the catalog and builds knobs from key chords
 * alone, including input that must be rejected.
 */
#include "Core/Knob/Catalog/KnobLibrary.hpp"
#include "Core/Ring/RingValidationError.hpp"

#include <gtest/gtest.h>

#include <set>

namespace orvane {
namespace {

using M = KeyChord::Modifiers;

TEST(KnobLibrary, EighteenEntriesInOrder) {
    const char* ids[] = {"volume",    "micGain", "brightness",    "dimmer",      "timer",     "tabs",
                         "undo",      "zoom",    "scrub",         "custom",      "keepAwake", "warmth",
                         "backlight", "playbackSpeed", "windowScale", "appVolume", "dialSlider", "windows"};
    const auto& entries = KnobLibrary::entries();
    ASSERT_EQ(entries.size(), 18u);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].id, ids[i]);
        // The id is stored in the entry and again in its knob; a new entry has to set both alike.
        EXPECT_EQ(entries[i].knob.id(), entries[i].id);
        EXPECT_FALSE(entries[i].title.empty() || entries[i].symbol.empty() || entries[i].summary.empty()) << ids[i];
        // A summary tells what this computer needs, never a facility or a place that only the other system has.
        for (const char* elsewhere : {"Mac", "System Audio Recording", "Night Shift", "QuickTime", "Finder"})
            EXPECT_EQ(entries[i].summary.find(elsewhere), std::string::npos) << ids[i] << ": " << entries[i].summary;
    }
    const auto expansion = KnobLibrary::expansion();
    ASSERT_EQ(expansion.size(), 8u);
    EXPECT_EQ(expansion.front().id, "keepAwake");
    // Comparing addresses shows that expansion() refers to the catalog's own storage and isn't a
    // copy: it covers the last 8 of 18 entries, from index 10 on.
    EXPECT_EQ(&expansion.front(), &entries[10]);
}

TEST(KnobLibrary, EntriesHoldTheirStartingKnobs) {
    struct Case {
        const char* id;
        const char* unit;
        double value, lower, upper, step;
        std::vector<double> stops;
        std::optional<std::string> pressTitle;
        // The default lets rows without chords stop at the press title; RingKnob takes the two in
        // the opposite order.
        std::optional<KnobShortcuts> shortcuts = std::nullopt;
    } cases[] = {
        {"volume", "%", 50, 0, 100, 1, {0, 25, 50, 100}, "Mute"},
        {"brightness", "%", 50, -80, 100, 1, {-40, 25, 50, 100}, std::nullopt},
        {"dimmer", "%", 0, 0, 90, 1, {0, 30, 60, 90}, std::nullopt},
        {"timer", "min", 25, 1, 90, 1, {5, 15, 25, 45}, "Start"},
        {"zoom", "steps", 0, -1000, 1000, 1, {}, "Reset",
         KnobShortcuts{{27, M{1}}, {24, M{1}}, KeyChord{29, M{1}}}},
        {"keepAwake", "", 0, 0, 6, 1, {1, 2, 3, 4, 5, 6}, "Off"},
        {"playbackSpeed", "", 1, 0.5, 3, 0.25, {0.5, 1, 1.5, 2, 3}, std::nullopt},
        {"windowScale", "%", 80, 60, 100, 20, {60, 80, 100}, "Maximize"},
        {"appVolume", "%", 100, 0, 100, 1, {0, 25, 50, 100}, "Mute"},
        {"windows", "steps", 0, -1000, 1000, 1, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto knob = KnobLibrary::knob(c.id);
        EXPECT_EQ(knob, RingKnob(c.id, c.unit, c.value, {c.lower, c.upper}, c.step, c.stops, c.shortcuts,
                                 c.pressTitle))
            << c.id;
    }
}

// KnobShortcuts lists decrease, increase and an optional press chord. For undo both directions use
// key 6 and differ only in modifiers, 1 against 3, so swapping the two would reverse the knob.
TEST(KnobLibrary, KeystrokeKnobsCarryTheirChords) {
    EXPECT_EQ(KnobLibrary::knob("tabs").shortcuts(),
              (KnobShortcuts{{48, M{10}}, {48, M{8}}, std::nullopt}));
    EXPECT_EQ(KnobLibrary::knob("undo").shortcuts(), (KnobShortcuts{{6, M{1}}, {6, M{3}}, std::nullopt}));
    EXPECT_EQ(KnobLibrary::knob("zoom").shortcuts(), (KnobShortcuts{{27, M{1}}, {24, M{1}}, KeyChord{29, M{1}}}));
    EXPECT_EQ(KnobLibrary::knob("scrub").shortcuts(), (KnobShortcuts{{123, M{}}, {124, M{}}, std::nullopt}));
    EXPECT_EQ(KnobLibrary::knob("custom").shortcuts(), (KnobShortcuts{{33, M{}}, {30, M{}}, std::nullopt}));
    for (const char* id : {"volume", "dialSlider", "windows", "keepAwake"}) {
        EXPECT_EQ(KnobLibrary::knob(id).shortcuts(), std::nullopt) << id;
    }
}

TEST(KnobLibrary, LookUpIsExact) {
    EXPECT_EQ(KnobLibrary::entry("keepAwake"), &KnobLibrary::entries()[10]);
    // entry() answers an unknown id with null, whereas knob() throws std::invalid_argument. "seek"
    // is unknown to both, since that knob has its own function outside the catalog.
    EXPECT_EQ(KnobLibrary::entry("seek"), nullptr);
    EXPECT_EQ(KnobLibrary::entry("Volume"), nullptr);
    EXPECT_EQ(KnobLibrary::entry(""), nullptr);
    EXPECT_THROW(KnobLibrary::knob("seek"), std::invalid_argument);
    EXPECT_EQ(KnobLibrary::seek(), RingKnob("seek", "s", 0, {0, 100}, 5, {0, 25, 50, 75}, std::nullopt, "Play/Pause"));
    EXPECT_EQ(KnobLibrary::entry("dimmer")->summary,
              "Darkens everything behind the focused window on every display, 0–90%. Off from the tray icon.");
    EXPECT_EQ(KnobLibrary::entry("backlight")->summary, "Adjust the built-in keyboard light on supported computers.");
}

TEST(KnobLibrary, SliceUsesTheEntryUnlessGivenOtherwise) {
    const auto output = KnobLibrary::slice("volume", "Output");
    EXPECT_EQ(output.id, "volume");
    EXPECT_EQ(output.title, "Output");
    EXPECT_EQ(output.symbol, "speaker.wave.2");
    ASSERT_TRUE(output.kind.asKnob());
    EXPECT_EQ(*output.kind.asKnob(),
              RingKnob("volume", "%", 50, {0, 100}, 1, {0, 25, 50, 100}, std::nullopt, "Mute"));
    EXPECT_FALSE(output.badge || output.unavailable || output.detail || output.tint || output.smart);

    const auto louder = KnobLibrary::knob("volume").withValue(80);
    // A title of nullopt falls back to the entry's own, while the given knob replaces the starting
    // one, so its value is 80 instead of 50.
    const auto given = KnobLibrary::slice("volume", std::nullopt, louder);
    EXPECT_EQ(given.title, "Volume");
    EXPECT_EQ(*given.kind.asKnob(), louder);
}

TEST(KnobLibrary, CustomKeystrokeKnobs) {
    const KeyChord left{123, M{}};
    const KeyChord right{124, M{}};
    // Without a press chord the given press title is dropped. Sensitivity sets the step: coarse 2,
    // medium 1, fine 0.5.
    const auto coarse = KnobLibrary::custom("k1", left, right, std::nullopt, "Ignored", DetentSensitivity::coarse);
    EXPECT_EQ(coarse, RingKnob("k1", "steps", 0, {-1000, 1000}, 2.0, {}, KnobShortcuts{left, right, std::nullopt},
                               std::nullopt));
    EXPECT_EQ(KnobLibrary::custom("k", left, right, std::nullopt, std::nullopt, DetentSensitivity::fine).step(), 0.5);
    EXPECT_EQ(KnobLibrary::custom("k", left, right, std::nullopt, std::nullopt, DetentSensitivity::medium).step(), 1);

    const KeyChord press{49, M{}};
    EXPECT_EQ(KnobLibrary::custom("k", left, right, press, std::nullopt, DetentSensitivity::medium).pressTitle(),
              "Press");
    // Only a missing title turns into "Press"; an empty one is kept as it is.
    EXPECT_EQ(KnobLibrary::custom("k", left, right, press, "", DetentSensitivity::medium).pressTitle(), "");

    // True only for a RingValidationError that names invalidKnob. Returning normally gives false,
    // and an exception of another type isn't caught here and fails the test.
    const auto fails = [&](std::string id, KeyChord decrease, std::optional<KeyChord> p) {
        try {
            KnobLibrary::custom(id, decrease, right, p, std::nullopt, DetentSensitivity::medium);
        } catch (const RingValidationError& e) {
            return e.reason() == RingValidationError::Reason::invalidKnob;
        }
        return false;
    };
    // Each call spoils one argument and keeps the others valid: the id, then the decrease key,
    // then the press key. 55 is a code that TypingCooldownGuard counts as a modifier.
    EXPECT_TRUE(fails("", left, std::nullopt));
    EXPECT_TRUE(fails("k", KeyChord{200, M{}}, std::nullopt));
    EXPECT_TRUE(fails("k", left, KeyChord{55, M{}}));
}

} // namespace
} // namespace orvane
