#include "Core/Store/KnobsFile.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orvane {
namespace {

// A percentage Knob of 0…100 in steps of 5 with three quick levels of its own.
KnobLibrary::Entry percentEntry() {
    return {"level", "Level", "dial.medium", RingKnob("level", "%", 50, {0, 100}, 5, {25, 50, 75}), "summary"};
}

TEST(KnobsFileLevels, FormatLevelWritesTheShortestExactForm) {
    EXPECT_EQ(KnobsFile::formatLevel(5), "5");
    EXPECT_EQ(KnobsFile::formatLevel(-20), "-20");
    EXPECT_EQ(KnobsFile::formatLevel(0.25), "0.25");
    EXPECT_EQ(KnobsFile::formatLevel(0.1), "0.1");
    EXPECT_EQ(KnobsFile::formatLevel(1000000), "1000000");
    EXPECT_EQ(KnobsFile::formatLevel(2.5), "2.5");
    // Whole numbers too long to spell out fall back to the shortest form instead of overrunning.
    EXPECT_EQ(KnobsFile::formatLevel(1e300), "1e+300");
    EXPECT_EQ(KnobsFile::formatLevel(-1e64), "-1e+64");
    KnobsFile knobs;
    knobs.levels["level"] = {1e300, 5};
    EXPECT_EQ(knobs.levelsText(percentEntry()), "1e+300, 5");
}

TEST(KnobsFileLevels, LevelsTextShowsStoredLevelsElseTheDefaults) {
    KnobsFile knobs;
    EXPECT_EQ(knobs.levelsText(percentEntry()), "25, 50, 75");
    knobs.levels["level"] = {0.25, 10, 10};
    EXPECT_EQ(knobs.levelsText(percentEntry()), "0.25, 10, 10");
    knobs.levels["level"] = {};
    EXPECT_EQ(knobs.levelsText(percentEntry()), "");
}

TEST(KnobsFileLevels, SettingLevelsReadsSnapsAndChecks) {
    struct Case {
        const char* text;
        std::optional<std::vector<double>> stored; // nothing: refused
    };
    const std::vector<Case> cases{
        {"0, 50, 100", std::vector<double>{0, 50, 100}},
        {"7", std::vector<double>{5}},
        {"12.5", std::vector<double>{15}},
        {"-2.4", std::nullopt},
        {"98", std::vector<double>{100}},
        {"10,,20", std::vector<double>{10, 20}},
        {",10, 20,", std::vector<double>{10, 20}},
        {" \t90\t, 95 ", std::vector<double>{90, 95}},
        {"100, 5, 5", std::vector<double>{100, 5, 5}},
        {"", std::vector<double>{}},
        {"5, 10, 15, 20, 25, 30, 35, 40", std::vector<double>{5, 10, 15, 20, 25, 30, 35, 40}},
        {"5, 10, 15, 20, 25, 30, 35, 40, 45", std::nullopt},
        {"ten", std::nullopt},
        {"10, x", std::nullopt},
        {"101", std::nullopt},
        {"-3", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"10 20", std::nullopt},
        {"10\n", std::nullopt},
        {" , 10", std::nullopt},
    };
    const KnobsFile start{{}, {{"other", {1}}}};
    for (const auto& c : cases) {
        const auto result = start.settingLevels(c.text, percentEntry());
        ASSERT_EQ(result.has_value(), c.stored.has_value()) << c.text;
        if (!result) continue;
        EXPECT_EQ(result->levels.at("level"), *c.stored) << c.text;
        EXPECT_EQ(result->levels.at("other"), std::vector<double>{1});
    }
}

// Typed on a Knob whose range runs below zero, "-0" and a small negative number snap to zero: stored as the zero
// the user means and shown as "0", never as a negative zero.
TEST(KnobsFileLevels, ANegativeZeroIsStoredAndShownAsZero) {
    auto entry = percentEntry();
    entry.knob = RingKnob("level", "%", 50, {-80, 100}, 1, {-40, 25});
    for (const char* typed : {"-0", "-0.4", "-0.0", "+0.3"}) {
        const auto result = KnobsFile{}.settingLevels(std::string(typed) + ", 25", entry);
        ASSERT_TRUE(result) << typed;
        const auto& stored = result->levels.at("level");
        ASSERT_EQ(stored.size(), 2u) << typed;
        EXPECT_FALSE(std::signbit(stored[0])) << typed;
        EXPECT_EQ(result->levelsText(entry), "0, 25") << typed;
    }
    EXPECT_EQ(KnobsFile::formatLevel(-0.0), "0");
}

TEST(KnobsFileLevels, DefaultLevelsRemoveTheStoredEntry) {
    KnobsFile knobs{{}, {{"level", {10}}}};
    const auto result = knobs.settingLevels("25, 50, 75", percentEntry());
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->levels.count("level"));
    EXPECT_EQ(knobs.levels.at("level"), std::vector<double>{10}); // the original is untouched
    // In another order they are the user's own.
    EXPECT_EQ(knobs.settingLevels("75, 50, 25", percentEntry())->levels.at("level"),
              (std::vector<double>{75, 50, 25}));
    // A Knob without stops: an empty text matches its defaults.
    auto bare = percentEntry();
    bare.knob = RingKnob("level", "%", 50, {0, 100}, 5);
    EXPECT_FALSE(knobs.settingLevels("", bare)->levels.count("level"));
}

} // namespace
} // namespace orvane
