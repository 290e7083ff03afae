/*
 * Checks what the store accepts, in which order it reports faults, and what an update does to the
 * compiled Rings and the files. Two tables each apply one change to a default file and compare the
 * refusal text. The remaining tests open a store and follow data from an update through compiling
 * to a flush, which is when the write counts are read. Together they pin down that a refused
 * update leaves stored, compiled and waiting state alone.
 */
#include "Core/Store/RingStoreError.hpp"
#include "SimStore.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace orvane {
namespace {

class RingStoreUpdate : public ::testing::Test, public testing::SimStore {};

// Valid with its default title and a proper ID, so a case that changes one argument fails for that
// reason alone.
CustomKnobDefinition scrollKnob(std::string id, std::string title = "Scroll") {
    return {std::move(id), std::move(title), "scroll", {126, {}}, {125, {}}, std::nullopt, std::nullopt,
            DetentSensitivity::medium};
}

// IDs run from r0 to r(count - 1) and differ, while all the Rings share one name. Names may
// therefore repeat, as the accepted case of 64 shows.
RingsFile customRings(int count) {
    RingsFile rings;
    for (int i = 0; i < count; ++i) rings.custom.push_back(RingDefinition::blank("r" + std::to_string(i), "Ring"));
    return rings;
}

// Turns the outcome into text so that accepted and refused cases fit in one table. A wrong error
// kind is recorded as a failure but the message is still returned; exceptions of other types pass
// through to the test.
std::string refusal(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const RingStoreError& e) {
        EXPECT_EQ(e.kind(), RingStoreError::Kind::invalid);
        return e.what();
    }
    return "(accepted)";
}

TEST_F(RingStoreUpdate, ValidateRingsMessages) {
    struct Case {
        const char* name;
        std::function<void(RingsFile&)> change;
        std::string message;
    } cases[] = {
        {"Everyday renamed, whatever else is wrong",
         [](RingsFile& r) {
             // Three faults at once: a changed ID, no slots and 65 Rings. Only the ID message is
             // expected, so that check has to come first.
             r.everyday.id = "daily";
             r.everyday.slots.clear();
             r.custom = customRings(65).custom;
         },
         "Everyday lost its ID"},
        {"custom Ring named everyday", [](RingsFile& r) { r.custom.push_back(RingDefinition::blank("everyday", "E")); },
         "Two Rings share the ID “everyday”"},
        {"two custom Rings with one id",
         [](RingsFile& r) { r.custom = {RingDefinition::blank("x", "A"), RingDefinition::blank("x", "B")}; },
         "Two Rings share the ID “x”"},
        {"Everyday that does not build", [](RingsFile& r) { r.everyday.name = ""; },
         "Ring names need 1–40 characters"},
        {"65 Rings, one broken: the broken one first",
         [](RingsFile& r) {
             r.custom = customRings(65).custom;
             // Ring 30 is left with seven slots. Its message must win over the limit, so Rings are
             // checked one by one before they are counted.
             r.custom[30].slots.pop_back();
         },
         "“Ring” needs exactly eight slots"},
        {"65 Rings", [](RingsFile& r) { r.custom = customRings(65).custom; }, "Orvane keeps at most 64 Custom Rings"},
        {"64 Rings", [](RingsFile& r) { r.custom = customRings(64).custom; }, "(accepted)"},
    };
    for (const auto& c : cases) {
        // A fresh file for each case keeps one change from leaking into the next.
        RingsFile rings;
        c.change(rings);
        EXPECT_EQ(refusal([&] { RingStore::validate(rings, KnobsFile{}); }), c.message) << c.name;
    }
}

TEST_F(RingStoreUpdate, ValidateKnobsMessages) {
    struct Case {
        const char* name;
        std::function<void(KnobsFile&)> change;
        std::string message;
    } cases[] = {
        {"empty id", [](KnobsFile& k) { k.custom = {scrollKnob("")}; }, "Custom Knob IDs need 1–64 characters"},
        {"65-character id", [](KnobsFile& k) { k.custom = {scrollKnob(std::string(65, 'k'))}; },
         "Custom Knob IDs need 1–64 characters"},
        {"64-character id", [](KnobsFile& k) { k.custom = {scrollKnob(std::string(64, 'k'))}; }, "(accepted)"},
        {"shared id", [](KnobsFile& k) { k.custom = {scrollKnob("a"), scrollKnob("b"), scrollKnob("a")}; },
         "Two Custom Knobs share the ID “a”"},
        {"spaces-only title", [](KnobsFile& k) { k.custom = {scrollKnob("a", " \t ")}; },
         "Custom Knob names need 1–40 characters"},
        {"41-character title", [](KnobsFile& k) { k.custom = {scrollKnob("a", std::string(41, 't'))}; },
         "Custom Knob names need 1–40 characters"},
        {"40 characters around a space",
         [](KnobsFile& k) { k.custom = {scrollKnob("a", " " + std::string(38, 't') + " ")}; },
         "(accepted)"},
        {"library id", [](KnobsFile& k) { k.custom = {scrollKnob("volume", "Loud")}; },
         "Custom Knob “Loud” reuses a library ID"},
        {"invalid chord",
         [](KnobsFile& k) {
             // The Knob is valid until its press shortcut is replaced, which leaves the key code
             // 200 as the only fault.
             k.custom = {scrollKnob("a", "Page")};
             k.custom[0].press = KeyChord{200, {}};
         },
         "Custom Knob “Page” has an invalid shortcut"},
        {"levels for nothing", [](KnobsFile& k) { k.levels["nothing"] = {1}; }, "Unknown Knob “nothing”"},
        {"levels out of range", [](KnobsFile& k) { k.levels["timer"] = {0}; },
         "Quick levels for “timer” must be at most eight values inside its range"},
        {"levels for a Custom Knob, never used",
         [](KnobsFile& k) {
             // Nine levels would break the limit of eight for a library Knob, but levels stored
             // under a Custom Knob's ID are not held to it.
             k.custom = {scrollKnob("a")};
             k.levels["a"] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
         },
         "(accepted)"},
    };
    for (const auto& c : cases) {
        KnobsFile knobs;
        c.change(knobs);
        // The overload without Rings judges the Knobs file alone; whether a stored Ring still
        // needs a Knob is tested through update below.
        EXPECT_EQ(refusal([&] { RingStore::validate(knobs); }), c.message) << c.name;
    }
}

TEST_F(RingStoreUpdate, ARefusedUpdateChangesNothing) {
    const auto store = open();
    KnobsFile knobs;
    knobs.custom = {scrollKnob("scroll")};
    store->update(knobs);
    auto rings = ringsWithWork();
    rings.custom[0].slots[0].content = SliceContent::knob("scroll");
    store->update(rings);
    // Clears the writes from the two accepted updates, so that a write found waiting at the end
    // could only come from a refused one.
    store->flush();
    const auto compiled = store->customRings();

    // The file is refused because the stored Ring still uses the Knob it would remove.
    EXPECT_EQ(refusal([&] { store->update(KnobsFile{}); }), "Unknown Knob “scroll”");
    EXPECT_EQ(store->knobs(), knobs);
    auto broken = rings;
    broken.custom[0].name = "";
    EXPECT_EQ(refusal([&] { store->update(broken); }), "Ring names need 1–40 characters");
    EXPECT_EQ(store->rings(), rings);
    EXPECT_EQ(store->customRings(), compiled);
    EXPECT_FALSE(store->isWriteWaiting());
}

TEST_F(RingStoreUpdate, UpdatesCompileAndWriteOnlyTheirFile) {
    const auto store = open();
    KnobsFile knobs;
    knobs.levels["volume"] = {20, 10};
    store->update(knobs);
    // Levels stored as 20, 10 come out as stops 10, 20. The compiled Ring shows them before any
    // flush, so update itself recompiles.
    EXPECT_EQ(store->everydayRing().centerKnob()->stops(), (std::vector<double>{10, 20}));
    store->flush();
    EXPECT_EQ(writes("knobs.json"), 1);
    EXPECT_EQ(writes("rings.json"), 0);

    auto rings = ringsWithWork();
    rings.custom.push_back(RingDefinition::blank("off", "Off"));
    rings.custom.back().enabled = false;
    store->update(rings);
    // One Ring from ringsWithWork plus the disabled one makes 2, with the disabled one at index 1.
    ASSERT_EQ(store->customRings().size(), 2u); // disabled Rings compile too
    EXPECT_EQ(store->customRings()[1].definition, rings.custom[1]);
    EXPECT_EQ(store->customRings()[1].ring.name(), "Off");
    store->flush();
    EXPECT_EQ(writes("knobs.json"), 1);
    EXPECT_EQ(writes("rings.json"), 1);
}

TEST_F(RingStoreUpdate, CompileDropsWhatDoesNotBuild) {
    const auto store = open();
    auto rings = customRings(3);
    rings.custom[1].slots.pop_back();
    rings.everyday.center = "nothing";
    // Stores a file that update would refuse, since r1 has only seven slots. This is how the test
    // reaches compile with definitions that don't build.
    store->setRings(rings);
    store->compile();
    EXPECT_EQ(store->everydayRing(), Ring::everyday());
    ASSERT_EQ(store->customRings().size(), 2u);
    EXPECT_EQ(store->customRings()[0].definition.id, "r0");
    EXPECT_EQ(store->customRings()[1].definition.id, "r2");
    EXPECT_EQ(store->rings(), rings); // the stored form stays
}

} // namespace
} // namespace orvane
