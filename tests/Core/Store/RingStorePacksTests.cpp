/*
 * Exercises installing a shared pack, a Ring plus the Custom Knobs it needs, into a store that
 * already has one of each. Every test calls install and then compares the stored Rings and Knobs
 * with what was there before. File writes are counted after the test bed settles, because an
 * install changes the store in memory first. One UUID source serves both building packs and
 * installing them, so new IDs can be told apart from the pack's own.
 */
#include "Core/Store/RingStoreError.hpp"
#include "Core/Store/StarterPack.hpp"
#include "ArrowsKnob.hpp"
#include "StoreTestBed.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

// Puts the same Knob ID in three places: inside a group, directly in a slot and at the centre. An
// install that renames the Knob has to rewrite all three, including the nested one.
RingPack packUsing(const std::string& knobID, CustomKnobDefinition knob) {
    auto ring = RingDefinition::blank("R-1", "Shared");
    ring.slots[0] = {"g", "Group", "folder", std::nullopt,
                     SliceContent::group({{"a", "A", "bolt", std::nullopt, SliceContent::knob(knobID)}})};
    ring.slots[1] = {"k", "K", "bolt", std::nullopt, SliceContent::knob(knobID)};
    ring.center = knobID;
    return {1, ring, {std::move(knob)}};
}

// A store holding the Custom Knob "arrows" and a Ring that uses it.
struct InstallTest : ::testing::Test {
    testing::StoreTestBed bed;
    SequentialUuidSource uuids;

    // The Knob goes in before the Ring that names it. Settling at the end gets these first writes
    // out of the way, so each file's count stands at 1 when a test begins.
    void SetUp() override {
        bed.store->update(KnobsFile{{testing::arrowsKnob("arrows")}, {{"volume", {10, 20}}}});
        auto rings = bed.store->rings();
        auto mine = RingDefinition::blank("MINE", "Mine");
        mine.center = "arrows";
        rings.custom.push_back(mine);
        bed.store->update(rings);
        bed.settle();
    }
};

TEST_F(InstallTest, InstalledRingIsLastDisabledAndNewlyIdentified) {
    const auto starter = pack(StarterPack::figma, uuids);
    const auto id = bed.store->install(starter, uuids);
    const auto& custom = bed.store->rings().custom;
    ASSERT_EQ(custom.size(), 2u);
    EXPECT_EQ(custom.back().id, id);
    EXPECT_NE(id, starter.ring.id);
    EXPECT_FALSE(custom.back().enabled);
    // Comparing whole definitions proves that only the ID and the enabled flag may differ from the
    // pack.
    auto expected = starter.ring;
    expected.id = id;
    expected.enabled = false;
    EXPECT_EQ(custom.back(), expected);
    // Compiled too, though never offered while switched off.
    EXPECT_EQ(bed.store->customRings().back().definition, expected);

    // Taken before settling, so a Knob write still waiting from the install would show up as a
    // higher count.
    const int knobWrites = bed.writes("knobs.json");
    bed.settle();
    EXPECT_EQ(bed.writes("knobs.json"), knobWrites); // nothing new to keep there
    EXPECT_EQ(bed.writes("rings.json"), 2);

    // Installing the same pack twice gives a second copy under another ID: Mine plus two installs
    // makes 3.
    const auto again = bed.store->install(starter, uuids);
    EXPECT_NE(again, id);
    EXPECT_EQ(bed.store->rings().custom.size(), 3u);
}

TEST_F(InstallTest, AnEqualCustomKnobIsReusedADifferentOneRenamed) {
    bed.store->install(packUsing("arrows", testing::arrowsKnob("arrows")), uuids);
    EXPECT_EQ(bed.store->knobs().custom.size(), 1u);

    const auto before = bed.store->rings().custom[0];
    // Same ID but another title, so the Knob counts as different and is added under a new ID.
    const auto id = bed.store->install(packUsing("arrows", testing::arrowsKnob("arrows", "Their Arrows")), uuids);
    const auto& knobs = bed.store->knobs();
    ASSERT_EQ(knobs.custom.size(), 2u);
    EXPECT_EQ(knobs.custom[0], testing::arrowsKnob("arrows"));
    const auto fresh = knobs.custom[1].id;
    EXPECT_NE(fresh, "arrows");
    EXPECT_EQ(knobs.custom[1].title, "Their Arrows");
    EXPECT_EQ(knobs.levels.at("volume"), (std::vector<double>{10, 20})); // quick levels untouched

    const auto installed = *bed.store->rings().ring(id);
    EXPECT_EQ(installed.center, fresh);
    EXPECT_EQ(*installed.slots[1].content.asKnob(), fresh);
    EXPECT_EQ(*(*installed.slots[0].content.asGroup())[0].content.asKnob(), fresh);
    EXPECT_EQ(bed.store->rings().custom[0], before); // the user's Ring still uses the user's Knob

    bed.settle();
    EXPECT_EQ(bed.writes("knobs.json"), 2);
}

TEST_F(InstallTest, RefusalsChangeNothing) {
    auto full = bed.store->rings();
    // Starts at 1 because Mine is already stored: 1 + 63 = 64, exactly the limit.
    for (int i = 1; i < 64; ++i) full.custom.push_back(pack(StarterPack::notion, uuids).ring);
    bed.store->update(full);
    ASSERT_EQ(bed.store->rings().custom.size(), 64u);
    bed.settle();
    const auto rings = bed.store->rings();
    const auto knobs = bed.store->knobs();
    const int ringWrites = bed.writes("rings.json");
    const int knobWrites = bed.writes("knobs.json");

    // This pack meets a full store as well, so its message shows that the unknown Action is
    // reported ahead of the limit.
    auto unknownAction = pack(StarterPack::figma, uuids);
    unknownAction.ring.slots[0].content = SliceContent::action(RingAction::system("selfDestruct"));
    struct Case {
        RingPack pack;
        std::string message;
    };
    for (const auto& c : std::vector<Case>{
             {pack(StarterPack::figma, uuids), "Orvane keeps at most 64 Custom Rings"},
             {packUsing("spare", testing::arrowsKnob("spare", "Different")), "Orvane keeps at most 64 Custom Rings"},
             {unknownAction, "Pack uses an unknown Action"},
         }) {
        try {
            bed.store->install(c.pack, uuids);
            ADD_FAILURE() << "installed: " << c.message;
        } catch (const RingStoreError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
    bed.settle();
    EXPECT_EQ(bed.store->rings(), rings);
    EXPECT_EQ(bed.store->knobs(), knobs);
    EXPECT_EQ(bed.writes("rings.json"), ringWrites);
    EXPECT_EQ(bed.writes("knobs.json"), knobWrites);
}

TEST_F(InstallTest, ObserversHearOnceEverythingIsInPlace) {
    bool ringsHadTheNewKnob = false;
    int knobNotes = 0;
    const auto knobsSeen = bed.store->observeKnobs([&](const KnobsFile&) {
        ++knobNotes;
        // Two Rings means Mine and the installed one, so the Ring must be stored before Knob
        // observers are called.
        ringsHadTheNewKnob = bed.store->rings().custom.size() == 2;
    });
    bed.store->install(packUsing("fresh", testing::arrowsKnob("fresh")), uuids);
    EXPECT_EQ(knobNotes, 1);
    EXPECT_TRUE(ringsHadTheNewKnob);
}

} // namespace
} // namespace orvane
