/*
 * Checks key chords, each a key code plus a set of modifier bits: when one is valid, which event
 * flags it gives, how it reads on screen and how it is stored as JSON. A chord can be built from
 * out-of-range numbers, and validity is a separate question, so the conversions have to cope with
 * stray bits.
 */
#include "Core/Ring/KeyChord.hpp"

#include "Platform/Sim/SimKeyboardLayout.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using M = KeyChord::Modifiers;

TEST(KeyChord, ValidityBoundaries) {
    // The rows sit on both sides of each limit: key codes 53 and 64 pass while 54 and 63 fail, and
    // 127 passes while 128 fails. Modifiers may use only the low four bits, so 15 passes and 16
    // does not.
    struct Case {
        std::uint16_t keyCode;
        std::int64_t modifiers;
        bool valid;
    } cases[] = {
        {53, 15, true},   // Escape with every modifier
        {0, 0, true},     // no modifiers at all
        {54, 0, false},   // right Command
        {63, 0, false},   // Function
        {64, 0, true},
        {127, 0, true},
        {128, 0, false},
        {65535, 0, false},
        {6, 16, false},
        {6, -1, false},   // read unsigned: not "below 16"
        {6, INT64_MIN, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ((KeyChord{c.keyCode, M{c.modifiers}}.isValid()), c.valid) << c.keyCode << " " << c.modifiers;
    }
}

TEST(KeyChord, EventFlagsCombineThePresentModifiersOnly) {
    EXPECT_EQ((KeyChord{6, M::command | M::shift}.cgFlags()), 0x120000u);
    EXPECT_EQ((KeyChord{6, M{15}}.cgFlags()), 0x100000u | 0x20000u | 0x80000u | 0x40000u);
    // 16 is no known modifier and adds nothing; 4 is Option, which alone gives 0x80000.
    EXPECT_EQ((KeyChord{6, M{16 | 4}}.cgFlags()), 0x80000u);
    EXPECT_EQ((KeyChord{6, M{0}}.cgFlags()), 0u);
}

TEST(KeyChord, DisplayTextNamesTheKeysThisDesktopPosts) {
    sim::SimKeyboardLayout us;
    // The parts come out in a fixed order, Ctrl, Alt, Shift and then the key, however the bits
    // were combined.
    struct Case {
        KeyChord chord;
        std::string text;
    } cases[] = {
        {{49, M{15}}, "Ctrl+Alt+Shift+Space"}, // Command and Control both post Ctrl: named once
        {{17, M::control | M::shift}, "Ctrl+Shift+T"},
        {{17, M::command | M::shift}, "Ctrl+Shift+T"},
        {{8, M::command}, "Ctrl+C"},
        {{31, M::control | M::option}, "Ctrl+Alt+O"},
        {{123, M::option}, "Alt+←"},
        {{109, M{}}, "F10"},
        {{36, M{}}, "Enter"},
        {{76, M{}}, "Keypad Enter"},
        {{48, M::shift}, "Shift+Tab"},
        {{51, M{}}, "Backspace"},
        {{53, M::command}, "Ctrl+Esc"},
        {{117, M{}}, "Delete"},
        {{121, M{}}, "Page Down"},
        {{27, M::command}, "Ctrl+-"},
        {{6, M{16 | 1}}, "Ctrl+Z"},  // bits past the four modifiers name nothing
        {{110, M{}}, "Key 110"}, // the layout types nothing there
    };
    for (const auto& c : cases) EXPECT_EQ(c.chord.displayText(&us), c.text);
}

TEST(KeyChord, KeyNameFallsBackWithoutALayout) {
    sim::SimKeyboardLayout layout;
    EXPECT_EQ(KeyChord::keyName(0, &layout), "A");
    // A null layout is allowed; the name then falls back to the bare key code.
    EXPECT_EQ(KeyChord::keyName(0, nullptr), "Key 0");
    layout.setKeyText(27, "ß");
    // Upper-casing ß gives two letters, so a key name can be longer than the text the layout
    // types.
    EXPECT_EQ(KeyChord::keyName(27, &layout), "SS");
    layout.setAvailable(false);
    EXPECT_EQ(KeyChord::keyName(0, &layout), "Key 0");
    EXPECT_EQ(KeyChord::keyName(49, &layout), "Space"); // special names need no layout
}

TEST(KeyChord, JsonRoundTripAndRefusals) {
    const KeyChord chord{123, M::command | M::option};
    // 5 is Command (1) plus Option (4).
    EXPECT_EQ(chord.toJson(), json::parse(R"({"keyCode":123,"modifiers":5})"));
    EXPECT_EQ(KeyChord::fromJson(chord.toJson()), chord);
    // Decoding checks only that the numbers fit their types. 65535 and -1 do, so they are read
    // although isValid refuses them, and the unknown member x is ignored.
    EXPECT_EQ(KeyChord::fromJson(json::parse(R"({"keyCode":65535,"modifiers":-1,"x":1})")),
              (KeyChord{65535, M{-1}}));
    // A number written with a zero fraction still counts as a whole one; 1.5 does not.
    EXPECT_EQ(KeyChord::fromJson(json::parse(R"({"keyCode":7.0,"modifiers":0})")), (KeyChord{7, M{}}));
    for (const char* bad : {R"({"keyCode":65536,"modifiers":0})", R"({"keyCode":-1,"modifiers":0})",
                            R"({"keyCode":1.5,"modifiers":0})", R"({"keyCode":1,"modifiers":0.5})",
                            R"({"keyCode":1})", R"({"keyCode":null,"modifiers":0})", R"({"keyCode":"1","modifiers":0})",
                            R"([1,0])"}) {
        EXPECT_THROW(KeyChord::fromJson(json::parse(bad)), json::DecodeError) << bad;
    }
}

} // namespace
} // namespace orvane
