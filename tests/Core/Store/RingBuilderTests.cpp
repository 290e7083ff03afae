/*
 * Checks how a stored Ring definition is compiled into a Ring or refused with one exact sentence.
 * Helpers start from a valid blank definition and let a lambda change one part of it;
 * builderMessage then turns the outcome into text, so a table of cases can compare sentences. A
 * second test compiles one richly filled definition and compares the hub, slots and Group children
 * with values made by hand. The last test pins the wording and equality of the error type.
 */
#include "Core/Knob/Catalog/KnobLibrary.hpp"
#include "Core/Store/KnobsFile.hpp"
#include "Core/Store/RingBuilder.hpp"
#include "Core/Store/RingDefinition.hpp"
#include "Core/Store/RingStoreError.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace orvane {
namespace {

// Title and symbol are fixed to values that pass the field checks, so a case fails for what it
// sets itself and not for a filler.
SliceDefinition slice(std::string id, SliceContent content) {
    SliceDefinition s;
    s.id = std::move(id);
    s.title = "Title";
    s.symbol = "star";
    s.content = std::move(content);
    return s;
}

SliceDefinition knobSlice(std::string id, std::string knobID) {
    return slice(std::move(id), SliceContent::knob(std::move(knobID)));
}

SliceDefinition group(std::string id, std::vector<SliceDefinition> children) {
    return slice(std::move(id), SliceContent::group(std::move(children)));
}

// IDs are the prefix plus a running number, so children(9, "c") gives c0 to c8. They are distinct,
// which keeps the duplicate-ID refusal out of the cases about a Group's size.
std::vector<SliceDefinition> children(int count, const std::string& prefix) {
    std::vector<SliceDefinition> out;
    for (int i = 0; i < count; ++i) out.push_back(SliceDefinition::empty(prefix + std::to_string(i)));
    return out;
}

// The blank has the ID "R", the name "Work" and slots R.slot0 to R.slot7. Called without an
// argument, change is an empty std::function that tests false, and the blank comes back untouched.
RingDefinition ring(std::function<void(RingDefinition&)> change = {}) {
    auto r = RingDefinition::blank("R", "Work");
    if (change) change(r);
    return r;
}

// Slices refer to a Custom Knob by this ID, so knobSlice("k", "c1") needs dialKnob("c1") in
// KnobsFile::custom to resolve.
CustomKnobDefinition dialKnob(std::string id, std::string title = "Scroll") {
    return {std::move(id), std::move(title), "dial.medium", {33, {}}, {30, {}}, std::nullopt, std::nullopt,
            DetentSensitivity::medium};
}

// Returns the refusal's text, or "(built)" when nothing was thrown. No expected sentence equals
// "(built)", so a case that compiles by mistake fails and shows why.
std::string builderMessage(const RingDefinition& definition, const KnobsFile& knobs = {}) {
    try {
        RingBuilder::build(definition, knobs);
    } catch (const RingStoreError& e) {
        // Checked here once for all cases, since the table compares only the sentence. A wrong
        // kind is recorded and the text is still returned.
        EXPECT_EQ(e.kind(), RingStoreError::Kind::invalid);
        return e.what();
    }
    return "(built)";
}

// The order of the checks is pinned along with the wording: some cases break several rules at once
// and expect the sentence of the earliest check. The first one has an empty ID, an empty name and
// no slots, and must still report the ID.
TEST(RingBuilder, RefusesWithTheFirstFailingChecksSentence) {
    KnobsFile badCustom;
    badCustom.custom.push_back(dialKnob("c1"));
    badCustom.custom.back().increase.keyCode = 60; // a modifier key
    KnobsFile levels;
    levels.levels["appVolume"] = {10, 20};
    KnobsFile tooManyLevels;
    // Nine values, one over the limit of eight that the expected sentence names.
    tooManyLevels.levels["volume"] = {1, 2, 3, 4, 5, 6, 7, 8, 9};

    struct Case {
        const char* name;
        RingDefinition definition;
        KnobsFile knobs;
        std::string message;
    } cases[] = {
        {"empty id, whatever else is wrong", ring([](auto& r) { r.id = ""; r.name = ""; r.slots.clear(); }), {},
         "A Ring has no ID"},
        {"65-character id", ring([](auto& r) { r.id = std::string(65, 'x'); }), {},
         "A Ring ID can have at most 64 characters"},
        {"blank name", ring([](auto& r) { r.name = " \n\t "; }), {}, "Ring names need 1–40 characters"},
        {"41-character name", ring([](auto& r) { r.name = std::string(41, 'n'); }), {},
         "Ring names need 1–40 characters"},
        {"seven slots, trimmed name", ring([](auto& r) { r.name = "  Work "; r.slots.pop_back(); }), {},
         "“Work” needs exactly eight slots"},
        {"nine slots", ring([](auto& r) { r.slots.push_back(SliceDefinition::empty("x")); }), {},
         "“Work” needs exactly eight slots"},
        {"app without a dot", ring([](auto& r) { r.apps = {"com.apple.Safari", "safari"}; }), {},
         "“Work” lists an app that isn't a bundle ID"},
        {"empty slice id", ring([](auto& r) { r.slots[2].id = ""; }), {},
         "A slice in “Work” has an empty or too-long ID, title or symbol"},
        {"97-character slice id", ring([](auto& r) { r.slots[2].id = std::string(97, 'i'); }), {},
         "A slice in “Work” has an empty or too-long ID, title or symbol"},
        {"41-character title", ring([](auto& r) { r.slots[2].title = std::string(41, 't'); }), {},
         "A slice in “Work” has an empty or too-long ID, title or symbol"},
        {"empty symbol", ring([](auto& r) { r.slots[2].symbol = ""; }), {},
         "A slice in “Work” has an empty or too-long ID, title or symbol"},
        {"65-character symbol", ring([](auto& r) { r.slots[2].symbol = std::string(65, 's'); }), {},
         "A slice in “Work” has an empty or too-long ID, title or symbol"},
        {"field error in a group child before the group's size",
         ring([](auto& r) {
             // Two faults at once: nine children and an empty symbol on the last of them, c8. The
             // field sentence is expected, so fields are checked all the way through a Group
             // before its size is.
             auto kids = children(9, "c");
             kids[8].symbol = "";
             r.slots[0] = group("g", kids);
         }),
         {}, "A slice in “Work” has an empty or too-long ID, title or symbol"},
        {"unknown Knob, reported without the Ring's name, even after a duplicate id",
         ring([](auto& r) {
             // The repeated ID sits in slots 0 and 1, ahead of the unknown Knob in slot 3, yet the
             // Knob is reported: Knobs are resolved before IDs are compared.
             r.slots[1].id = r.slots[0].id;
             r.slots[3] = knobSlice("k", "nothing");
         }),
         {}, "Unknown Knob “nothing”"},
        {"unknown centre", ring([](auto& r) { r.center = "nothing"; }), {}, "Unknown Knob “nothing”"},
        {"bad quick levels", ring([](auto& r) { r.slots[0] = knobSlice("v", "volume"); }), tooManyLevels,
         "Quick levels for “volume” must be at most eight values inside its range"},
        {"Custom Knob with a modifier key", ring([](auto& r) { r.slots[0] = knobSlice("k", "c1"); }), badCustom,
         "“Work”: a Knob has values outside its range"},
        {"duplicate slice id", ring([](auto& r) { r.slots[1].id = r.slots[0].id; }), {},
         "“Work”: two slices share an ID"},
        {"nine children", ring([](auto& r) { r.slots[0] = group("g", children(9, "c")); }), {},
         "“Work”: a Group holds at most eight slices"},
        {"group in a group", ring([](auto& r) { r.slots[0] = group("g", {group("inner", {})}); }), {},
         "“Work”: a Group can't hold another Group"},
        {"smart group in a group",
         ring([](auto& r) { r.slots[0] = group("g", {slice("s", SliceContent::smart(SmartGroup::clips))}); }), {},
         "“Work”: a Group can't hold another Group"},
        {"placeholder children count as ids",
         ring([](auto& r) {
             // A Smart Group compiles to placeholder slices with IDs of their own. One of them is
             // s.sample1, so slot 1 collides with it although the definition itself repeats no ID.
             r.slots[0] = slice("s", SliceContent::smart(SmartGroup::apps));
             r.slots[1].id = "s.sample1";
         }),
         {}, "“Work”: two slices share an ID"},
        {"javascript link",
         ring([](auto& r) { r.slots[4] = slice("l", SliceContent::action(RingAction::link("javascript:alert(1)"))); }),
         {}, "“Work”: a slice's shortcut, app, folder or link isn't valid or safe"},
        {"Audio Apps placeholders against changed appVolume levels",
         ring([](auto& r) {
             // The levels 10 and 20 reach the Knob in slot 1 but not the one in the placeholders,
             // so a single Knob ID would stand for two setups.
             r.slots[0] = slice("s", SliceContent::smart(SmartGroup::audioApps));
             r.slots[1] = knobSlice("a", "appVolume");
         }),
         levels, "“Work”: one Knob appears with two different setups"},
    };
    // EXPECT rather than ASSERT, so one wrong sentence doesn't hide the cases after it.
    for (const auto& c : cases) EXPECT_EQ(builderMessage(c.definition, c.knobs), c.message) << c.name;
}

// The ID and the name sit right on their limits: 64 characters, and 40 once the surrounding blanks
// and newline are trimmed. The table above refuses 65 and 41.
TEST(RingBuilder, CompilesTheStoredRing) {
    KnobsFile knobs;
    knobs.custom.push_back(dialKnob("scroll"));
    // Given out of order on purpose; the stops are expected sorted, 10 before 100.
    knobs.levels["volume"] = {100, 10};
    auto definition = ring([](auto& r) {
        r.id = std::string(64, 'x');
        r.name = "  " + std::string(40, 'n') + "\n";
        r.apps = {"com.apple.Safari"};
        r.center = "volume";
        r.slots[0] = knobSlice("v", "volume");
        r.slots[0].tint = RingPalette::mint;
        // An empty title compiles, unlike an empty ID or symbol.
        r.slots[0].title = "";
        r.slots[1] = group("g", {knobSlice("sc", "scroll"), knobSlice("sk", "seek")});
        r.slots[2] = slice("sm", SliceContent::smart(SmartGroup::outputs));
        r.slots[2].tint = RingPalette::amber;
        r.slots[3] = slice("a", SliceContent::action(RingAction::system("darkMode")));
    });
    const auto built = RingBuilder::build(definition, knobs);

    EXPECT_EQ(built.name(), std::string(40, 'n'));
    // The lookup applies the stored levels, so this one value is what both the hub and slot 0 must
    // hold.
    auto volume = knobs.knob("volume");
    EXPECT_EQ(volume.stops(), (std::vector<double>{10, 100}));
    EXPECT_EQ(built.centerKnob(), volume);

    // Fields not set here keep their defaults, so the comparison also catches anything extra the
    // builder might put on the slice.
    RingSlice v;
    v.id = "v";
    v.symbol = "star";
    v.tint = RingPalette::mint;
    v.kind = RingSlice::Kind::knob(volume);
    EXPECT_EQ(built.slots()[0], v);

    const auto* kids = built.slots()[1].kind.asGroup();
    // Both assertions must stop the test, because the lines after them dereference the pointer and
    // index two children.
    ASSERT_TRUE(kids);
    ASSERT_EQ(kids->size(), 2u);
    EXPECT_EQ((*kids)[0].kind.asKnob()->id(), "scroll");
    EXPECT_EQ(*(*kids)[1].kind.asKnob(), KnobLibrary::seek());
    EXPECT_EQ(built.slots()[2], preview(SmartGroup::outputs, "sm", "Title", "star", RingPalette::amber));
    EXPECT_EQ(*built.slots()[3].kind.asAction(), RingAction::system("darkMode"));
    // The slot IDs were formed from "R" when the blank was made. Changing r.id afterwards doesn't
    // rename them.
    EXPECT_EQ(built.slots()[7], RingSlice::empty("R.slot7"));
    // Building the same input again must give an equal Ring, so nothing random or counted may
    // enter the result.
    EXPECT_EQ(RingBuilder::build(definition, knobs), built);
}

// Equality covers the kind and the schema number as well as the text: invalid and unreadable
// differ even when both say "Bad".
TEST(RingStoreError, DescriptionsAndEquality) {
    EXPECT_STREQ(RingStoreError::unsupportedSchema(2).what(), "Made by a newer Orvane (schema 2)");
    EXPECT_STREQ(RingStoreError::invalid("Bad").what(), "Bad");
    EXPECT_STREQ(RingStoreError::unreadable("Gone").what(), "Gone");
    EXPECT_EQ(RingStoreError::invalid("Bad"), RingStoreError::invalid("Bad"));
    EXPECT_FALSE(RingStoreError::invalid("Bad") == RingStoreError::unreadable("Bad"));
    EXPECT_FALSE(RingStoreError::unsupportedSchema(2) == RingStoreError::unsupportedSchema(3));
}

} // namespace
} // namespace orvane
