/*
 * Exercises the in-memory edits of a RingsFile: looking rings up, replacing, adding and
 * duplicating them, with no store or file system involved. SequentialUuidSource hands out
 * predictable ids, so a test can state the id a new ring will get. Duplicating takes a KnobsFile
 * as well, because a ring's own keystroke knobs are stored there and not in the ring.
 */
#include "Core/Knob/Catalog/KnobLibrary.hpp"
#include "Core/Store/KnobsFile.hpp"
#include "Core/Store/RingsFile.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(RingsFileEditing, FindsAndReplacesByID) {
    RingsFile rings;
    SequentialUuidSource uuids;
    const auto first = rings.addCustomRing("A", uuids);
    const auto second = rings.addCustomRing("B", uuids);
    EXPECT_EQ(rings.all().size(), 3u);
    EXPECT_EQ(rings.all()[0].id, "everyday");
    EXPECT_EQ(rings.ring("everyday"), rings.everyday);
    EXPECT_EQ(rings.ring(second.id), second);
    EXPECT_EQ(rings.ring("nothing"), std::nullopt);

    // A changed copy finds its target by id, so the new name lands in custom[0]. The everyday ring
    // lives outside the custom list, yet goes through the same call.
    auto renamed = first;
    renamed.name = "A2";
    rings.replace(renamed);
    EXPECT_EQ(rings.custom[0].name, "A2");
    auto everyday = rings.everyday;
    everyday.center.reset();
    rings.replace(everyday);
    EXPECT_EQ(rings.everyday.center, std::nullopt);

    // An id that no ring has leaves the whole file unchanged: the stranger is not appended.
    const auto before = rings;
    auto stranger = first;
    stranger.id = "elsewhere";
    rings.replace(stranger);
    EXPECT_EQ(rings, before);
}

TEST(RingsFileEditing, AddCustomRingNamesUniquelyAndIsBlank) {
    RingsFile rings;
    SequentialUuidSource uuids;
    EXPECT_EQ(rings.addCustomRing("Custom Ring", uuids).name, "Custom Ring");
    EXPECT_EQ(rings.addCustomRing("Custom Ring", uuids).name, "Custom Ring 2");
    const auto third = rings.addCustomRing("Custom Ring", uuids);
    EXPECT_EQ(third.name, "Custom Ring 3");
    // The built-in ring counts as a taken name although it is not in the custom list, so the first
    // ring added as "Everyday" already gets the 2.
    EXPECT_EQ(rings.addCustomRing("Everyday", uuids).name, "Everyday 2");
    EXPECT_EQ(third.id, "00000000-0000-4000-8000-000000000003");
    EXPECT_EQ(third, RingDefinition::blank(third.id, "Custom Ring 3"));
    EXPECT_EQ(rings.custom.back().name, "Everyday 2");
}

TEST(RingsFileEditing, DuplicateStoresTheCompiledRingAndItsKeystrokeKnobs) {
    RingsFile rings;
    KnobsFile knobs;
    SequentialUuidSource uuids;
    const auto copy = rings.duplicate(Ring::everyday(), "Everyday Copy", {"com.example.app"}, knobs, uuids);
    EXPECT_EQ(copy.name, "Everyday Copy");
    EXPECT_EQ(copy.slots, rings.everyday.slots);
    EXPECT_EQ(copy.apps, std::vector<std::string>{"com.example.app"});
    EXPECT_TRUE(copy.enabled);
    EXPECT_TRUE(knobs.custom.empty());
    EXPECT_EQ(rings.custom.back(), copy);

    // Long names are cut before the free name is searched, and the number always fits into the 40 characters.
    const std::string long40(40, 'x');
    // The wish is 45 characters, cut to 40 and still free. The second time it is taken, and " 2"
    // needs two characters, so 38 x's remain.
    EXPECT_EQ(rings.duplicate(Ring::everyday(), long40 + " Copy", {}, knobs, uuids).name, long40);
    EXPECT_EQ(rings.duplicate(Ring::everyday(), long40 + " Copy", {}, knobs, uuids).name, std::string(38, 'x') + " 2");
    EXPECT_EQ(rings.duplicate(Ring::everyday(), long40, {}, knobs, uuids).name, std::string(38, 'x') + " 3");

    const RingKnob keys("keys", "steps", 0, {-1000, 1000}, 1, {},
                        KnobShortcuts{KeyChord{123, {}}, KeyChord{124, {}}, std::nullopt});
    // The stored knob keeps its own id, "keys", not the slot id "k", but takes its title from the
    // slot.
    auto slots = Ring::everyday().slots();
    slots[0].id = "k";
    slots[0].title = "Arrows";
    slots[0].symbol = "arrow.left.and.right";
    slots[0].kind = RingSlice::Kind::knob(keys);
    const Ring withKeys("Arrows", slots, std::nullopt);
    rings.duplicate(withKeys, "Arrows", {}, knobs, uuids);
    ASSERT_EQ(knobs.custom.size(), 1u);
    EXPECT_EQ(knobs.custom[0].id, "keys");
    EXPECT_EQ(knobs.custom[0].title, "Arrows");
}

} // namespace
} // namespace orvane
