/*
 * Checks how settings kept as separate "orvane." preference keys are gathered into one
 * OrvaneSettings record. Each test fills a simulated preference store, calls
 * OrvaneSettings::migrated and compares the result with the defaults or with an expected record. A
 * value of the wrong kind costs only its own field, which then takes its default, and the store
 * itself is only read.
 */
#include "Core/Store/OrvaneSettings.hpp"
#include "Platform/Sim/SimPreferences.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace orvane {
namespace {

using Json = json::Json;

// Fields are given without the "orvane." prefix, which is added here. The store is new on each
// call, so cases cannot affect one another.
OrvaneSettings migrate(const std::vector<std::pair<std::string, Json>>& oldValues) {
    sim::SimPreferences preferences;
    for (const auto& [field, value] : oldValues) preferences.set("orvane." + field, value);
    return OrvaneSettings::migrated(preferences);
}

TEST(OrvaneSettingsMigration, NoOldKeysGiveTheDefaults) {
    const auto s = migrate({});
    EXPECT_EQ(s, OrvaneSettings{});
    EXPECT_FALSE(s.onboardingCompleted);
}

TEST(OrvaneSettingsMigration, TheOldMasterSwitchMeansOnboardingIsDone) {
    // Onboarding counts as done because a boolean is stored, whatever its value: false also sets
    // it. The number 0 is not read as false, so both fields then keep their defaults.
    for (const bool master : {false, true}) {
        const auto s = migrate({{"masterEnabled", master}});
        EXPECT_EQ(s.masterEnabled, master);
        EXPECT_TRUE(s.onboardingCompleted);
    }
    const auto notABoolean = migrate({{"masterEnabled", 0}});
    EXPECT_TRUE(notABoolean.masterEnabled);
    EXPECT_FALSE(notABoolean.onboardingCompleted);
}

TEST(OrvaneSettingsMigration, EachOldKeyIsReadOnlyWhenOfItsKind) {
    // These two settings were stored as strings holding JSON text, not as nested objects, so
    // migration has to parse them a second time.
    const std::string appRings = R"({"enabled": ["media"], "custom": {"com.apple.Safari": "everyday"}})";
    const std::string edges = R"({"enabled": true, "left": "dimmer", "right": "tabs"})";
    const auto s = migrate({{"crownSound", "woodenRatchet"},
                            {"soundVolume", 0.4},
                            {"hapticStrength", "off"},
                            {"sensitivity", "coarse"},
                            {"triggerModifier", "controlCommand"},
                            {"cornerZone", "topLeft"},
                            {"modifierSpinEnabled", false},
                            {"cornerThumbSpinEnabled", true},
                            {"modifierScrollEnabled", false},
                            {"ringMouseButton", 2},
                            {"appRings", appRings},
                            {"edgeSliders", edges},
                            {"globeKeyNoticeDismissed", true},
                            // Not among the old keys: never read.
                            {"firesOnClick", true},
                            {"knobDwell", 0.3}});
    // Starting from the defaults and comparing the whole record also proves that the two keys
    // outside the old set changed nothing.
    OrvaneSettings expected;
    expected.crownSound = CrownSoundProfile::woodenRatchet;
    expected.soundVolume = 0.4;
    expected.hapticStrength = HapticStrength::off;
    expected.sensitivity = DetentSensitivity::coarse;
    expected.triggerModifier = TriggerModifier::controlCommand;
    expected.cornerZone = CornerThumbZone::topLeft;
    expected.modifierSpinEnabled = false;
    expected.cornerThumbSpinEnabled = true;
    expected.modifierScrollEnabled = false;
    expected.ringMouseButton = RingMouseButton::middle;
    expected.appRings = {{AppRingFamily::media}, {{"com.apple.Safari", AppRingChoice::everyday}}};
    expected.edgeSliders = {true, EdgeAssignment::dimmer, EdgeAssignment::tabs};
    expected.globeKeyNoticeDismissed = true;
    EXPECT_EQ(s, expected);
}

TEST(OrvaneSettingsMigration, UnusableOldValuesTakeTheirDefaults) {
    struct Case {
        const char* field;
        Json value;
    } cases[] = {
        {"crownSound", "loud"},
        {"crownSound", 3},
        {"soundVolume", "0.4"},
        {"soundVolume", true},
        {"hapticStrength", "Medium"},
        {"sensitivity", "huge"},
        {"triggerModifier", true},
        {"cornerZone", "middle"},
        {"modifierSpinEnabled", "false"},
        {"modifierScrollEnabled", 0},
        {"ringMouseButton", 1},
        {"ringMouseButton", 7},
        {"ringMouseButton", -1},
        {"ringMouseButton", 2.5},
        {"ringMouseButton", "2"},
        {"appRings", R"({"enabled": []})"},
        {"appRings", "not json"},
        {"appRings", 5},
        {"edgeSliders", R"({"enabled": true})"},
        {"globeKeyNoticeDismissed", "yes"},
    };
    // Each bad value is migrated alone and must give the complete default record. Matching is
    // strict: "Medium" differs from "medium", true is no number, 0 is no boolean, and a JSON text
    // with missing parts is refused as a whole.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.value.dump());
        EXPECT_EQ(migrate({{c.field, c.value}}), OrvaneSettings{});
    }
}

TEST(OrvaneSettingsMigration, OldVolumeIsBroughtIntoRange) {
    struct Case {
        Json stored;
        double volume;
    } cases[] = {{3, 1.0}, {-1, 0.0}, {1, 1.0}, {0.5, 0.5}};
    // A number outside 0 to 1 is clamped, not replaced by the default: 3 becomes 1.0 and -1
    // becomes 0.0. Whole numbers count as numbers here.
    for (const auto& c : cases) {
        EXPECT_EQ(migrate({{"soundVolume", c.stored}}).soundVolume, c.volume) << c.stored.dump();
    }
}

TEST(OrvaneSettingsMigration, OldKeysAreLeftInPlace) {
    sim::SimPreferences preferences;
    preferences.set("orvane.masterEnabled", false);
    preferences.set("orvane.soundVolume", 3);
    // The returned record is not needed. What matters is that the stored 3 stays 3, although the
    // migrated volume would be 1.0.
    OrvaneSettings::migrated(preferences);
    EXPECT_EQ(preferences.value("orvane.masterEnabled"), Json(false));
    EXPECT_EQ(preferences.value("orvane.soundVolume"), Json(3));
}

} // namespace
} // namespace orvane
