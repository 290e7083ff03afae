/*
 * Checks the ready-made rings for particular apps. A pack is built from an enum value and a UUID
 * source, and has four keystroke tools in slots 0 to 3 and four knobs in slots 4 to 7. One loop
 * holds every pack to that layout and to the store's own validation, and a few single slots are
 * then compared with exact values.
 */
#include "Core/Store/RingBuilder.hpp"
#include "Core/Store/RingStore.hpp"
#include "Core/Store/StarterPack.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(StarterPack, CasesInOrderWithTheirNames) {
    std::vector<std::string> names;
    for (const auto value : allCases<StarterPack>()) names.emplace_back(rawValue(value));
    EXPECT_EQ(names, (std::vector<std::string>{"Figma", "Premiere Pro", "DaVinci Resolve", "Blender", "Obsidian",
                                               "Notion", "Logic Pro"}));
    // Only the exact raw value is recognized; the enumerator's name is not.
    EXPECT_EQ(starterPackFromRaw("Logic Pro"), StarterPack::logic);
    EXPECT_EQ(starterPackFromRaw("logic"), std::nullopt);
}

TEST(StarterPack, EveryPackHasToolsItsKnobAndTheSharedKnobs) {
    // The knob in slot 4 is the only one that differs between packs. A new pack needs an entry
    // here, or at() throws in the loop below.
    const std::map<StarterPack, std::string> slot4{
        {StarterPack::figma, "zoom"},     {StarterPack::premiere, "dialSlider"}, {StarterPack::resolve, "dialSlider"},
        {StarterPack::blender, "dialSlider"}, {StarterPack::obsidian, "tabs"},   {StarterPack::notion, "tabs"},
        {StarterPack::logic, "dialSlider"}};
    SequentialUuidSource uuids;
    for (const auto value : allCases<StarterPack>()) {
        const auto made = pack(value, uuids);
        const auto& ring = made.ring;
        SCOPED_TRACE(ring.name);
        EXPECT_EQ(ring.name, rawValue(value));
        EXPECT_EQ(ring.apps, std::vector<std::string>{std::string(bundleID(value))});
        EXPECT_TRUE(made.custom.empty());
        EXPECT_TRUE(ring.enabled);
        EXPECT_EQ(ring.center, std::nullopt);
        for (int i = 0; i < 4; ++i) {
            const auto& tool = ring.slots[static_cast<std::size_t>(i)];
            EXPECT_EQ(tool.id, "tool" + std::to_string(i));
            EXPECT_EQ(tool.tint, std::nullopt);
            // ASSERT stops the test here, before the next line dereferences a missing action.
            ASSERT_TRUE(tool.content.asAction());
            EXPECT_TRUE(tool.content.asAction()->as<RingAction::Keystroke>());
        }
        EXPECT_EQ(ring.slots[1].symbol, "scope");
        const std::vector<std::string> knobs{slot4.at(value), "undo", "windowScale", "volume"};
        // Knob i sits in slot 4 + i: i = 0 is the pack's own knob in slot 4, and i = 3 is "volume"
        // in slot 7. Each slice uses its knob's id as its own.
        for (int i = 0; i < 4; ++i) {
            const auto& slice = ring.slots[static_cast<std::size_t>(4 + i)];
            ASSERT_TRUE(slice.content.asKnob());
            EXPECT_EQ(*slice.content.asKnob(), knobs[static_cast<std::size_t>(i)]);
            EXPECT_EQ(slice.id, knobs[static_cast<std::size_t>(i)]);
        }
        // A pack must pass the store's checks just as it is built, with no custom knobs to go with
        // it.
        EXPECT_NO_THROW(RingStore::validate(made));
    }
    // Spot checks of the tool tables.
    const auto obsidian = pack(StarterPack::obsidian, uuids).ring;
    EXPECT_EQ(obsidian.slots[1].title, "Command Palette");
    EXPECT_EQ(obsidian.slots[1].content.asAction()->as<RingAction::Keystroke>()->chord,
              (KeyChord{35, KeyChord::Modifiers::command}));
    const auto resolve = pack(StarterPack::resolve, uuids).ring;
    EXPECT_EQ(resolve.slots[2].title, "Shuttle Right");
    EXPECT_EQ(resolve.slots[2].content.asAction()->as<RingAction::Keystroke>()->chord, (KeyChord{37, {}}));
    EXPECT_EQ(pack(StarterPack::blender, uuids).ring.slots[3].content.asAction()->as<RingAction::Keystroke>()->chord,
              (KeyChord{115, {}}));
}

TEST(StarterPack, EveryCallMakesANewRingID) {
    SequentialUuidSource uuids;
    // Both calls must share one source, because a fresh SequentialUuidSource would start over with
    // the same id.
    EXPECT_NE(pack(StarterPack::figma, uuids).ring.id, pack(StarterPack::figma, uuids).ring.id);
}

} // namespace
} // namespace orvane
