/*
 * Checks the settings record in two stages. fromJson is strict about kinds and names, filling in
 * defaults for absent or null fields but throwing json::DecodeError for the whole record on a bad
 * value. Numbers that are well formed but out of bounds pass through it, and validated() then
 * returns a repaired record. The tests go from defaults and round trips through refusals to the
 * exact limits of each repair, and end with how edge slider assignments depend on their switch.
 */
#include "Core/Store/OrvaneSettings.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace orvane {
namespace {

using M = KeyChord::Modifiers;

OrvaneSettings decode(const std::string& text) {
    return OrvaneSettings::fromJson(json::parse(text));
}

// Null means the same as absent, and unknown keys are ignored both at the top level and inside
// "appearance". A partial or empty appearance object takes defaults for what it lacks.
TEST(OrvaneSettings, EmptyObjectAndNullsGiveTheDefaults) {
    EXPECT_EQ(decode("{}"), OrvaneSettings{});
    EXPECT_EQ(decode(R"({"masterEnabled": null, "hotkey": null, "appearance": null, "deadZone": null})"),
              OrvaneSettings{});
    EXPECT_EQ(decode(R"({"appearance": {}})").appearance, RingAppearance{});
    EXPECT_EQ(decode(R"({"somethingNew": [1, 2], "appearance": {"glow": true}})"), OrvaneSettings{});
}

TEST(OrvaneSettings, DefaultRecordEncodesTwentyEightKeys) {
    // The unset hotkey is the one field left out, which is why the default record has 28 keys and
    // the fully set one below has 29.
    const json::Json encoded = OrvaneSettings{}.toJson();
    EXPECT_EQ(encoded.size(), 28u);
    EXPECT_FALSE(encoded.contains("hotkey"));
    EXPECT_EQ(encoded, json::parse(R"({
        "masterEnabled": true, "crownSound": "watchCrown", "soundVolume": 0.72, "hapticStrength": "medium",
        "sensitivity": "medium", "triggerModifier": "fn", "cornerZone": "eitherLeft", "modifierSpinEnabled": true,
        "cornerThumbSpinEnabled": false, "modifierScrollEnabled": true, "ringMouseButton": 0,
        "appRings": {"enabled": [], "custom": {}},
        "edgeSliders": {"enabled": false, "left": "brightness", "right": "volume"},
        "globeKeyNoticeDismissed": false, "deadZone": 16, "firesOnClick": false, "knobDwell": 0.18,
        "numberKeys": true, "focusSounds": true, "fireSounds": true,
        "appearance": {"style": "segmentedGlass", "material": "liquidGlass", "palette": "ice", "scheme": "auto",
                       "size": 1.0, "labels": "hub", "openStyle": "bloom", "closeStyle": "bloom"},
        "onboardingCompleted": false, "crashReportsOptIn": false, "keepBuiltInMic": false, "recentClips": false,
        "verticalScrub": false, "scrubSensitivity": "medium", "colorFormat": "Hex"})"));
}

TEST(OrvaneSettings, EveryFieldRoundTrips) {
    // Each field is set to something other than its default. One forgotten by toJson or fromJson
    // would come back as the default and fail the final comparison, so a new field should be added
    // here with a non-default value too.
    OrvaneSettings s;
    s.masterEnabled = false;
    s.crownSound = CrownSoundProfile::softBubble;
    s.soundVolume = 0.25;
    s.hapticStrength = HapticStrength::crisp;
    s.sensitivity = DetentSensitivity::fine;
    s.triggerModifier = TriggerModifier::rightOption;
    s.cornerZone = CornerThumbZone::eitherRight;
    s.modifierSpinEnabled = false;
    s.cornerThumbSpinEnabled = true;
    s.modifierScrollEnabled = false;
    s.ringMouseButton = RingMouseButton::forward;
    s.appRings = {{AppRingFamily::media}, {{"com.apple.Safari", AppRingChoice::everyday}}};
    s.edgeSliders = {true, EdgeAssignment::tabs, EdgeAssignment::off};
    s.globeKeyNoticeDismissed = true;
    s.hotkey = KeyChord{49, M::command | M::option};
    s.deadZone = RingDeadZone::extraLarge;
    s.firesOnClick = true;
    s.knobDwell = 0.3;
    s.numberKeys = false;
    s.focusSounds = false;
    s.fireSounds = false;
    s.appearance = {RingStyle::floatingPlates, RingMaterial::solid,   RingPalette::fieldOrange, AppearanceScheme::dark,
                    1.5,                       RingLabelPosition::inPlate, RingConstruction::snap,  RingConstruction::rise};
    s.onboardingCompleted = true;
    s.crashReportsOptIn = true;
    s.keepBuiltInMic = true;
    s.recentClips = true;
    s.verticalScrub = true;
    s.scrubSensitivity = DetentSensitivity::coarse;
    s.colorFormat = ColorCopyFormat::swiftUI;

    const json::Json encoded = s.toJson();
    EXPECT_EQ(encoded.size(), 29u);
    // The stored modifiers are a bit sum: command is 1 and option is 4, giving 5.
    EXPECT_EQ(encoded["hotkey"], json::parse(R"({"keyCode": 49, "modifiers": 5})"));
    EXPECT_EQ(OrvaneSettings::fromJson(json::parse(json::pretty(encoded))), s);
}

TEST(OrvaneSettings, AnyBadValueFailsTheWholeRecord) {
    // Unlike the parts of "appearance", those of a hotkey, the edge sliders and the app Rings are
    // all required once the object is present. Key codes must be whole numbers from 0 to 65535,
    // and names must match exactly, so "Medium" and "hex" fail. A number that stands for a choice,
    // such as a dead zone of 12, must be one of the known values.
    const char* refused[] = {
        R"([])",
        R"({"masterEnabled": 1})",
        R"({"masterEnabled": "true"})",
        R"({"crownSound": "loud"})",
        R"({"soundVolume": "0.5"})",
        R"({"sensitivity": "Medium"})",
        R"({"ringMouseButton": 1})",
        R"({"ringMouseButton": -2})",
        R"({"ringMouseButton": "2"})",
        R"({"deadZone": 12})",
        R"({"deadZone": "16"})",
        R"({"hotkey": {"keyCode": 12}})",
        R"({"hotkey": {"modifiers": 1}})",
        R"({"hotkey": {"keyCode": 65536, "modifiers": 1}})",
        R"({"hotkey": {"keyCode": -1, "modifiers": 1}})",
        R"({"hotkey": {"keyCode": 1.5, "modifiers": 1}})",
        R"({"edgeSliders": {"enabled": true}})",
        R"({"edgeSliders": {"enabled": true, "left": "volume", "right": "sideways"}})",
        R"({"appRings": {"enabled": []}})",
        R"({"appRings": {"enabled": ["games"], "custom": {}}})",
        R"({"appearance": {"palette": "rose"}})",
        R"({"appearance": {"scheme": "automatic"}})",
        R"({"appearance": {"size": "big"}})",
        R"({"appearance": []})",
        R"({"colorFormat": "hex"})",
        R"({"scrubSensitivity": 2})",
    };
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        EXPECT_THROW(decode(text), json::DecodeError);
    }
}

TEST(OrvaneSettings, DecodingKeepsWhatOnlySanitizingRepairs) {
    // Key code 200 fits the decoder's range although it is no usable hotkey, and volume 7 is a
    // proper number, so neither is refused. Whole numbers written as 24.0 and 3.0 still select
    // their dead zone and mouse button.
    const auto s = decode(R"({"soundVolume": 7, "knobDwell": 0.2, "appearance": {"size": 5},
                              "hotkey": {"keyCode": 200, "modifiers": 1}, "deadZone": 24.0,
                              "ringMouseButton": 3.0, "colorFormat": "RGB"})");
    EXPECT_EQ(s.soundVolume, 7);
    EXPECT_EQ(s.knobDwell, 0.2);
    EXPECT_EQ(s.appearance.size, 5);
    EXPECT_EQ(s.hotkey, (KeyChord{200, M::command}));
    EXPECT_EQ(s.deadZone, RingDeadZone::large);
    EXPECT_EQ(s.ringMouseButton, RingMouseButton::back);
    EXPECT_EQ(s.colorFormat, ColorCopyFormat::rgb);

    // Volume and size are clamped to their upper limits, the dwell moves to the nearest allowed
    // value, and the hotkey is removed because it has no nearest valid form.
    const auto v = s.validated();
    EXPECT_EQ(v.soundVolume, 1);
    EXPECT_EQ(v.knobDwell, 0.18);
    EXPECT_EQ(v.appearance.size, 2.0);
    EXPECT_EQ(v.hotkey, std::nullopt);
    EXPECT_EQ(v.deadZone, RingDeadZone::large);
}

TEST(OrvaneSettings, SanitizingBoundaries) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double in;
        double out;
    };
    // Finite volumes are clamped to 0 to 1 and sizes to 0.8 to 2.0. NaN and both infinities go to
    // the default instead, so an infinite volume becomes 0.72, not 1.
    const Case volumes[] = {{-0.5, 0}, {0, 0}, {0.5, 0.5}, {0.999, 0.999}, {1, 1}, {1.5, 1}, {nan, 0.72},
                            {inf, 0.72}, {-inf, 0.72}};
    const Case sizes[] = {{0.1, 0.8}, {0.8, 0.8}, {1.3, 1.3}, {2.0, 2.0}, {5, 2.0}, {nan, 1.0}, {-inf, 1.0}};
    // The dwell has three allowed values: 0.12, 0.18 and 0.3. The nearest wins, and a midpoint
    // goes to the shorter one: 0.15 gives 0.12 and 0.24 gives 0.18, while 0.1501 already gives
    // 0.18. Non-finite input gives 0.12, which is not the default of 0.18.
    const Case dwells[] = {{0, 0.12},  {0.12, 0.12}, {0.15, 0.12}, {0.1501, 0.18}, {0.2, 0.18}, {0.24, 0.18},
                           {0.26, 0.3}, {10, 0.3},     {-3, 0.12},   {nan, 0.12},    {inf, 0.12}, {-inf, 0.12}};
    for (const auto& c : volumes) {
        OrvaneSettings s;
        s.soundVolume = c.in;
        EXPECT_EQ(s.validated().soundVolume, c.out) << "volume " << c.in;
    }
    for (const auto& c : sizes) {
        OrvaneSettings s;
        s.appearance.size = c.in;
        EXPECT_EQ(s.validated().appearance.size, c.out) << "size " << c.in;
    }
    for (const auto& c : dwells) {
        OrvaneSettings s;
        s.knobDwell = c.in;
        EXPECT_EQ(s.validated().knobDwell, c.out) << "dwell " << c.in;
    }
}

// A usable hotkey needs a key code from 0 to 127 that is not a modifier key, at least one of
// command, option or control, and no bits beyond the four known modifiers. The pairs 127 and 128,
// and 63 and 64, mark the edges of the key code rule. For the modifiers, 15 is all four and
// passes, while 17 is 16 + 1 and fails although command is in it.
TEST(OrvaneSettings, OnlyUsableHotKeysSurviveSanitizing) {
    struct Case {
        KeyChord chord;
        bool usable;
    } cases[] = {
        {{49, M::command | M::control}, true},
        {{49, M::shift}, false},                // shift alone steals typing
        {{49, M{}}, false},
        {{0, M::option}, true},
        {{53, M{15}}, true},
        {{127, M::control}, true},
        {{128, M::control}, false},
        {{58, M::command}, false},              // a modifier key
        {{54, M::command}, false},
        {{63, M::command}, false},
        {{64, M::command}, true},
        {{49, M{16}}, false},
        {{49, M{17}}, false},                   // command plus a bit beyond the four modifiers
        {{49, M{-1}}, false},                   // every bit set, including command
        {{49, M{-15}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chord.keyCode);
        SCOPED_TRACE(c.chord.modifiers.rawValue);
        // The predicate and validated() must agree on each chord, since other code may ask either
        // one.
        EXPECT_EQ(OrvaneSettings::isUsableHotkey(c.chord), c.usable);
        OrvaneSettings s;
        s.hotkey = c.chord;
        EXPECT_EQ(s.validated().hotkey.has_value(), c.usable);
    }
    // A negative modifier value decodes (the key code is in range) and is then removed.
    const auto decoded = decode(R"({"hotkey": {"keyCode": 49, "modifiers": -1}})");
    EXPECT_EQ(decoded.hotkey, (KeyChord{49, M{-1}}));
    EXPECT_EQ(decoded.validated().hotkey, std::nullopt);
}

TEST(OrvaneSettings, SanitizingLeavesEveryOtherFieldAlone) {
    // The values are valid but mostly not the defaults, so a repair that reset a good field would
    // show. Modifiers 9 is 8 + 1 and so includes command, which keeps the hotkey usable.
    OrvaneSettings s = decode(R"({"crownSound": "silent", "appRings": {"enabled": ["code"], "custom": {}},
                                  "edgeSliders": {"enabled": true, "left": "dimmer", "right": "off"},
                                  "hotkey": {"keyCode": 49, "modifiers": 9}})");
    EXPECT_EQ(s.validated(), s);
}

TEST(EdgeSliderSettings, AssignmentsFollowTheSwitch) {
    EdgeSliderSettings settings{true, EdgeAssignment::brightness, EdgeAssignment::tabs};
    EXPECT_EQ(settings.assignment(EdgeSide::left), EdgeAssignment::brightness);
    EXPECT_EQ(settings.assignment(EdgeSide::right), EdgeAssignment::tabs);
    // Only the switch changes here. assignment() reports off for both sides while it is off,
    // whatever sides are stored, so callers need not check enabled themselves.
    settings.enabled = false;
    EXPECT_EQ(settings.assignment(EdgeSide::left), EdgeAssignment::off);
    EXPECT_EQ(settings.assignment(EdgeSide::right), EdgeAssignment::off);
}

} // namespace
} // namespace orvane
