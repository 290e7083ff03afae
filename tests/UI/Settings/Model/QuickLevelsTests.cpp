/*
 * Fixes the rules for typed lists of quick levels: which knobs take one, which texts are accepted,
 * and what then reaches the store and "knobs.json". QuickLevels::commit gets the store, a catalog
 * entry and the raw text, and returns a problem text when it refuses or nothing when it accepts.
 * The store runs on simulated files and a simulated scheduler, which has to be advanced before
 * writes are counted.
 */
#include "UI/Settings/Model/QuickLevels.hpp"

#include "Core/Store/SimStore.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace orvane {
namespace {

// Takes only ids that the catalog has, because the lookup result is dereferenced at once.
const KnobLibrary::Entry& catalog(const char* id) { return *KnobLibrary::entry(id); }

TEST(QuickLevels, OnlyKnobsWithAbsoluteValuesGetAField) {
    std::vector<std::string> ids;
    for (const auto& entry : QuickLevels::entries()) ids.push_back(entry.id);
    const auto has = [&](const char* id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    EXPECT_TRUE(has("volume"));
    EXPECT_TRUE(has("brightness"));
    EXPECT_TRUE(has("dimmer"));
    // Goes through the whole catalog, so a knob added later is checked for the right choice
    // without a change here.
    for (const auto& entry : KnobLibrary::entries()) EXPECT_EQ(has(entry.id.c_str()), !entry.knob.isRelative()) << entry.id;
    // Catalog order is kept.
    EXPECT_LT(std::find(ids.begin(), ids.end(), "volume"), std::find(ids.begin(), ids.end(), "brightness"));
    EXPECT_EQ(QuickLevels::accessibleName(catalog("volume")), "Volume quick levels");
}

TEST(QuickLevels, CommitsValidListsToKnobsFileAndRefusesTheRestWithTheRange) {
    struct Case {
        const char* name;
        const char* knob;
        const char* text;
        std::optional<std::string> problem;
        // The stored levels after the commit; nothing when the catalog's own stops apply.
        std::optional<std::vector<double>> stored;
    };
    // Typed order and repeats are kept, and values snap to the step: 33.4 becomes 33 and 3.5
    // becomes 4. "25,,50" passes as two numbers, while a piece made of spaces is refused. The
    // range in the problem text is the knob's own, so -90 fails for brightness, which ends at -80.
    // Typing the catalog's stops stores no levels at all.
    const std::vector<Case> cases{
        {"five numbers in typed order", "volume", "10 ,90,  30 , 20,5", std::nullopt,
         std::vector<double>{10, 90, 30, 20, 5}},
        {"nine numbers", "volume", "1, 2, 3, 4, 5, 6, 7, 8, 9", "Up to eight numbers, 0\u2013100", std::nullopt},
        {"two commas in a row", "volume", "25,,50", std::nullopt, std::vector<double>{25, 50}},
        {"a piece of only spaces", "volume", "25, ,50", "Up to eight numbers, 0\u2013100", std::nullopt},
        {"a repeated number", "volume", "40, 40", std::nullopt, std::vector<double>{40, 40}},
        {"snapped to the step", "volume", "33.4, 3.5", std::nullopt, std::vector<double>{33, 4}},
        {"beyond the range", "volume", "20, 101", "Up to eight numbers, 0\u2013100", std::nullopt},
        {"negative range", "brightness", "-90", "Up to eight numbers, -80\u2013100", std::nullopt},
        {"the catalog default again", "volume", "0, 25, 50, 100", std::nullopt, std::nullopt},
        {"empty", "volume", "", std::nullopt, std::vector<double>{}},
        {"not a number", "dimmer", "half", "Up to eight numbers, 0\u201390", std::nullopt},
    };
    for (const Case& c : cases) {
        // A new store for each case keeps the levels and the write count of one case out of the
        // next.
        testing::SimStore sim;
        auto store = sim.open();
        const KnobsFile before = store->knobs();
        const auto problem = QuickLevels::commit(*store, catalog(c.knob), c.text);
        // Lets the delayed write run; the counts below would otherwise be read too early.
        sim.sim.scheduler->advance(1);
        EXPECT_EQ(problem, c.problem) << c.name;
        const auto& levels = store->knobs().levels;
        // The optional keeps a knob without an entry, which uses the catalog's stops, apart from
        // one with a stored list.
        const auto stored = levels.count(c.knob) ? std::optional(levels.at(c.knob)) : std::nullopt;
        EXPECT_EQ(stored, c.stored) << c.name;
        if (c.problem) {
            EXPECT_EQ(store->knobs(), before) << c.name;
            EXPECT_EQ(sim.writes("knobs.json"), 0) << c.name;
            continue;
        }
        // Holds for each accepted list, also for the catalog default, which leaves no levels entry
        // but is still written once.
        ASSERT_EQ(sim.writes("knobs.json"), 1) << c.name;
        EXPECT_EQ(KnobsFile::fromJson(*sim.content("knobs.json")), store->knobs()) << c.name;
    }
}

// The steps share one store, so a refused draft shows what the one before it left: "25, " ends in
// a piece of spaces, is refused, and the levels stay at {25}.
TEST(QuickLevels, TypingAListCharacterByCharacterStoresEachValidDraft) {
    testing::SimStore sim;
    auto store = sim.open();
    const auto& volume = catalog("volume");
    struct Step {
        const char* draft;
        bool accepted;
        std::vector<double> stored;
    };
    const Step steps[] = {
        {"2", true, {2}},       {"25", true, {25}},        {"25,", true, {25}},
        {"25, ", false, {25}},  {"25, 5", true, {25, 5}}, {"25, 50", true, {25, 50}},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(!QuickLevels::commit(*store, volume, step.draft).has_value(), step.accepted) << step.draft;
        // The lookup with at() relies on the first step being accepted, which creates the entry.
        EXPECT_EQ(store->knobs().levels.at("volume"), step.stored) << step.draft;
    }
    // The compiled Knob jumps to the new levels at once.
    EXPECT_EQ(store->knobs().knob("volume").stops(), (std::vector<double>{25, 50}));
}

} // namespace
} // namespace orvane
