/*
 * Checks the stored forms of Rings: their JSON, the blank and Everyday definitions, the action
 * lookup, and the way back from a compiled Ring to a definition. That way back, fromRing, also
 * writes to the KnobsFile passed in, adding a Custom Knob for a keystroke Knob that the catalog
 * lacks. Definition and KnobsFile therefore belong together: the definition stores just the Knob's
 * ID, and building it looks that ID up in the file.
 */
#include "Core/Knob/Catalog/KnobLibrary.hpp"
#include "Core/Store/KnobsFile.hpp"
#include "Core/Store/RingBuilder.hpp"
#include "Core/Store/RingDefinition.hpp"
#include "Core/Store/RingsFile.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using M = KeyChord::Modifiers;

json::Json parsed(const char* text) {
    return json::parse(text);
}

TEST(RingDefinition, JsonDefaultsAndOmissions) {
    // An empty slots array decodes without complaint. The rule of exactly eight slots is applied
    // when the Ring is built, not when it is read.
    const auto minimal = RingDefinition::fromJson(parsed(R"({"id": "r", "name": "R", "slots": []})"));
    EXPECT_TRUE(minimal.apps.empty());
    EXPECT_TRUE(minimal.enabled);
    EXPECT_EQ(minimal.center, std::nullopt);
    // An explicit null counts as a missing key and gives the default, whereas the string "yes"
    // further down is refused.
    EXPECT_TRUE(RingDefinition::fromJson(parsed(R"({"id": "r", "name": "R", "slots": [], "enabled": null})")).enabled);

    const auto written = minimal.toJson();
    // The defaults of apps and enabled are written out, but an unset center is left out and not
    // written as null.
    EXPECT_EQ(written, parsed(R"({"id": "r", "name": "R", "slots": [], "apps": [], "enabled": true})"));

    auto full = RingDefinition::blank("r", "R");
    full.center = "volume";
    full.apps = {"com.apple.Safari"};
    full.enabled = false;
    EXPECT_EQ(full.toJson()["center"], "volume");
    EXPECT_EQ(RingDefinition::fromJson(full.toJson()), full);

    // The first three each lack one required key: id, name, then slots. The last two have every
    // required key but a value of the wrong type.
    for (const char* broken : {R"({"name": "R", "slots": []})", R"({"id": "r", "slots": []})",
                               R"({"id": "r", "name": "R"})", R"({"id": "r", "name": "R", "slots": [], "apps": [1]})",
                               R"({"id": "r", "name": "R", "slots": [], "enabled": "yes"})"}) {
        EXPECT_THROW(RingDefinition::fromJson(parsed(broken)), json::DecodeError) << broken;
    }
}

TEST(RingDefinition, BlankAndKnobIDs) {
    const auto blank = RingDefinition::blank("R", "Name");
    ASSERT_EQ(blank.slots.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(blank.slots[i], SliceDefinition::empty("R.slot" + std::to_string(i)));
    EXPECT_TRUE(blank.enabled);
    EXPECT_TRUE(blank.apps.empty());
    EXPECT_EQ(blank.center, std::nullopt);
    EXPECT_TRUE(blank.knobIDs().empty());

    // The Knob volume is in both the hub and slot 0 but counts once, and timer is found inside the
    // Group. The Audio Apps Smart Group adds nothing, although its placeholders carry Knobs once
    // compiled.
    auto ring = blank;
    ring.center = "volume";
    ring.slots[0].content = SliceContent::knob("volume");
    auto timer = SliceDefinition::empty("t");
    timer.content = SliceContent::knob("timer");
    ring.slots[1].content = SliceContent::group({timer});
    ring.slots[2].content = SliceContent::smart(SmartGroup::audioApps);
    EXPECT_EQ(ring.knobIDs(), (std::set<std::string>{"volume", "timer"}));
}

TEST(RingDefinition, EverydayIsTheBuiltInRingStored) {
    const auto& everyday = RingDefinition::everyday();
    EXPECT_EQ(everyday.id, "everyday");
    EXPECT_EQ(everyday.name, "Everyday");
    EXPECT_TRUE(everyday.enabled);
    EXPECT_TRUE(everyday.apps.empty());
    EXPECT_EQ(everyday.center, "volume");
    const char* knobIDs[] = {"volume", "brightness", "dimmer", "timer"};
    const char* actionIDs[] = {"micMute", "screenshot", "darkMode", "lockScreen"};
    // One pass covers both halves: for i = 1 it compares slot 1 with brightness and slot 5 with
    // screenshot.
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(everyday.slots[i], *SliceDefinition::knob(knobIDs[i], std::nullopt, KnobsFile{}));
        EXPECT_EQ(everyday.slots[i + 4], *SliceDefinition::action(actionIDs[i]));
    }
    // The stored form and the built-in Ring must describe the same thing, so a change to just one
    // of them fails here.
    EXPECT_EQ(RingBuilder::build(everyday, KnobsFile{}), Ring::everyday());
    // Everyday uses catalog Knobs only, so converting it may not add a Custom Knob.
    KnobsFile scratch;
    RingDefinition::fromRing(Ring::everyday(), "x", scratch, {});
    EXPECT_TRUE(scratch.custom.empty());
}

TEST(RingsFile, JsonDefaultsToTheEverydayRing) {
    // An empty object is a valid file: a missing everyday means the built-in Ring, a missing
    // custom means no further Rings.
    EXPECT_EQ(RingsFile::fromJson(json::parse("{}")), RingsFile{});
    EXPECT_EQ(RingsFile{}.everyday, RingDefinition::everyday());
    EXPECT_TRUE(RingsFile{}.custom.empty());
    RingsFile rings;
    rings.custom.push_back(RingDefinition::blank("r", "R"));
    EXPECT_EQ(RingsFile::fromJson(rings.toJson()), rings);
    EXPECT_TRUE(rings.toJson().contains("everyday"));
    // A broken entry isn't skipped. The empty object lacks the required keys, and that fails the
    // whole file.
    EXPECT_THROW(RingsFile::fromJson(json::parse(R"({"custom": [{}]})")), json::DecodeError);
}

// Without a second argument the action's ID also becomes the slice's ID. An unknown action gives
// nullopt instead of throwing.
TEST(SliceDefinition, ActionFactoryLooksUpTheCatalog) {
    const auto dark = SliceDefinition::action("darkMode");
    ASSERT_TRUE(dark);
    EXPECT_EQ(dark->id, "darkMode");
    EXPECT_EQ(dark->content, SliceContent::action(RingAction::system("darkMode")));
    EXPECT_EQ(dark->tint, std::nullopt);
    EXPECT_EQ(SliceDefinition::action("darkMode", "s9")->id, "s9");
    EXPECT_EQ(SliceDefinition::action("nothing"), std::nullopt);
}

// The title and symbol matter further down: the Custom Knob made from such a slice takes both
// over.
RingSlice compiledSlice(std::string id, RingSlice::Kind kind) {
    RingSlice slice;
    slice.id = std::move(id);
    slice.title = "Run";
    slice.symbol = "play";
    slice.kind = std::move(kind);
    return slice;
}

TEST(RingDefinition, FromRingStoresWhatCompiles) {
    const RingKnob run("run", "steps", 0, {-1000, 1000}, 1, {},
                       KnobShortcuts{{15, M::command}, {11, M::command}, std::nullopt});
    const RingKnob volume = KnobLibrary::knob("volume");
    std::vector<RingSlice> slots;
    // The same Knob is also passed as the hub below, so the conversion meets it twice and must
    // still store it once.
    slots.push_back(compiledSlice("k", RingSlice::Kind::knob(run)));
    slots.back().badge = "3";
    slots.back().detail = "Now";
    slots.back().tint = RingPalette::ice;
    // This slice is already expanded into placeholders, yet the conversion has to store the Smart
    // Group itself and not its samples.
    slots.push_back(preview(SmartGroup::apps, "apps", "Apps", "square", std::nullopt));
    slots.push_back(compiledSlice("g", RingSlice::Kind::group({compiledSlice("v", RingSlice::Kind::knob(volume))})));
    slots.push_back(compiledSlice("l", RingSlice::Kind::level(volume)));
    slots.push_back(compiledSlice("a", RingSlice::Kind::action(RingAction::system("darkMode"))));
    slots.back().unavailable = "Not now";
    slots.push_back(compiledSlice("s", RingSlice::Kind::knob(KnobLibrary::seek())));
    slots.push_back(RingSlice::empty("e1"));
    slots.push_back(RingSlice::empty("e2"));
    const Ring ring("Code", slots, run);

    KnobsFile knobs;
    const auto stored = RingDefinition::fromRing(ring, "R1", knobs, {"com.example.ide"});
    EXPECT_EQ(stored.id, "R1");
    EXPECT_EQ(stored.name, "Code");
    EXPECT_EQ(stored.apps, (std::vector<std::string>{"com.example.ide"}));
    EXPECT_TRUE(stored.enabled);
    EXPECT_EQ(stored.center, "run");
    EXPECT_EQ(stored.slots[0].content, SliceContent::knob("run"));
    EXPECT_EQ(stored.slots[0].tint, RingPalette::ice);
    EXPECT_EQ(stored.slots[1].content, SliceContent::smart(SmartGroup::apps));
    ASSERT_TRUE(stored.slots[2].content.asGroup());
    EXPECT_EQ(stored.slots[2].content.asGroup()->at(0).content, SliceContent::knob("volume"));
    // The level slice isn't carried over. Its slot is stored empty, so the Ring keeps its eight
    // slots and still builds.
    EXPECT_TRUE(stored.slots[3].isEmpty());
    EXPECT_EQ(stored.slots[4].content, SliceContent::action(RingAction::system("darkMode")));
    EXPECT_EQ(stored.slots[5].content, SliceContent::knob("seek"));

    // Only the keystroke Knob the catalog lacks becomes a Custom Knob, named after its slice, not after the hub.
    ASSERT_EQ(knobs.custom.size(), 1u);
    const CustomKnobDefinition expected{"run", "Run", "play", {15, M::command}, {11, M::command}, std::nullopt,
                                        std::nullopt, DetentSensitivity::medium};
    EXPECT_EQ(knobs.custom[0], expected);
    // The Knob run resolves only because the conversion added it to this very KnobsFile; against
    // an empty one the build would refuse it as unknown.
    EXPECT_NO_THROW(RingBuilder::build(stored, knobs));

    // Converting again adds nothing and leaves the existing definition alone.
    knobs.custom[0].title = "Renamed";
    // The ID run is already in the file, so the second Ring shares that entry and the changed
    // title survives.
    RingDefinition::fromRing(ring, "R2", knobs, {});
    ASSERT_EQ(knobs.custom.size(), 1u);
    EXPECT_EQ(knobs.custom[0].title, "Renamed");
}

// With the Knob in the hub alone, no slice can lend it a title and symbol. The title falls back to
// the Knob's ID and the symbol to dial.medium, while the press chord and its title come from the
// Knob itself.
TEST(RingDefinition, HubOnlyKeystrokeKnobIsTitledByItsID) {
    const RingKnob run("run", "steps", 0, {-1000, 1000}, 1, {}, KnobShortcuts{{15, {}}, {11, {}}, KeyChord{49, {}}},
                       "Go");
    std::vector<RingSlice> slots;
    for (int i = 0; i < 8; ++i) slots.push_back(RingSlice::empty("e" + std::to_string(i)));
    KnobsFile knobs;
    RingDefinition::fromRing(Ring("Hub", slots, run), "R", knobs, {});
    ASSERT_EQ(knobs.custom.size(), 1u);
    EXPECT_EQ(knobs.custom[0].title, "run");
    EXPECT_EQ(knobs.custom[0].symbol, "dial.medium");
    EXPECT_EQ(knobs.custom[0].press, (KeyChord{49, {}}));
    EXPECT_EQ(knobs.custom[0].pressTitle, "Go");
}

} // namespace
} // namespace orvane
