/*
 * Pins down the stored JSON of a slice and its content, and the factories that build slices. The
 * JSON tests go both ways, since files already on disk must still be read after a change.
 * Malformed input has to end in a DecodeError, not in a default value. The factory tests look
 * knobs up by id, among the built-in ones and in a KnobsFile.
 */
#include "Core/Store/KnobsFile.hpp"
#include "Core/Store/SliceDefinition.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

json::Json parsedJson(const char* text) {
    return json::parse(text);
}

TEST(SliceDefinition, ContentJsonForEveryCase) {
    struct Case {
        SliceContent content;
        const char* stored;
    } cases[] = {
        {SliceContent::action(RingAction::system("darkMode")), R"({"action": {"_0": {"system": {"_0": "darkMode"}}}})"},
        {SliceContent::knob("volume"), R"({"knob": {"_0": "volume"}})"},
        {SliceContent::group({SliceDefinition::empty("c")}),
         R"({"group": {"_0": [{"id": "c", "title": "", "symbol": "circle.dotted", "content": {"empty": {}}}]}})"},
        {SliceContent::smart(SmartGroup::clips), R"({"smart": {"_0": "Recent Clips"}})"},
        {SliceContent::empty(), R"({"empty": {}})"},
    };
    // Each case is encoded and decoded against the same literal, so a change made to both
    // directions alike still fails here.
    for (const auto& c : cases) {
        EXPECT_EQ(c.content.toJson(), parsedJson(c.stored)) << c.stored;
        EXPECT_EQ(SliceContent::fromJson(parsedJson(c.stored)), c.content) << c.stored;
    }
    // Unknown keys are skipped, both beside the case and inside it, as long as one known case is
    // present.
    EXPECT_EQ(SliceContent::fromJson(parsedJson(R"({"empty": {"ignored": 1}, "other": {}})")), SliceContent::empty());

    // The first entry names two known cases and the second names none; both give the union
    // message. The rest have one valid case name with a payload of the wrong shape. A smart group
    // is stored as its raw value, "Recent Clips", so "clips" is refused.
    struct Broken {
        const char* stored;
        const char* message; // empty: any decode error
    } broken[] = {
        {R"({"knob": {"_0": "volume"}, "empty": {}})", json::kInvalidUnionMessage},
        {R"({"other": {}})", json::kInvalidUnionMessage},
        {R"({"empty": true})", ""},
        {R"({"smart": {"_0": "clips"}})", ""},
        {R"({"knob": {}})", ""},
        {R"({"knob": {"_0": 3}})", ""},
        {R"({"group": {"_0": {}}})", ""},
    };
    // ADD_FAILURE is reached only if decoding did not throw. An exception of another type is not
    // caught here and fails the test.
    for (const auto& b : broken) {
        try {
            SliceContent::fromJson(parsedJson(b.stored));
            ADD_FAILURE() << b.stored;
        } catch (const json::DecodeError& e) {
            if (*b.message) {
                EXPECT_STREQ(e.what(), b.message) << b.stored;
            }
        }
    }
}

TEST(SliceDefinition, TintIsOptionalAndListed) {
    auto slice = SliceDefinition::empty("s");
    // Without a tint the key is left out, not written as null.
    EXPECT_FALSE(slice.toJson().contains("tint"));
    slice.tint = RingPalette::fieldOrange;
    EXPECT_EQ(slice.toJson()["tint"], "fieldOrange");
    EXPECT_EQ(SliceDefinition::fromJson(slice.toJson()), slice);

    auto stored = slice.toJson();
    // Reading is more lenient than writing: null also means no tint. An unknown colour name is an
    // error and does not fall back to none.
    stored["tint"] = nullptr;
    EXPECT_EQ(SliceDefinition::fromJson(stored).tint, std::nullopt);
    stored["tint"] = "pink";
    EXPECT_THROW(SliceDefinition::fromJson(stored), json::DecodeError);
    for (const char* key : {"id", "title", "symbol", "content"}) {
        auto missing = slice.toJson();
        missing.erase(key);
        EXPECT_THROW(SliceDefinition::fromJson(missing), json::DecodeError) << key;
    }
}

TEST(SliceDefinition, FactoriesForEmptyAndKnobSlices) {
    const auto empty = SliceDefinition::empty("e");
    EXPECT_EQ(empty.title, "");
    EXPECT_EQ(empty.symbol, "circle.dotted");
    EXPECT_EQ(empty.tint, std::nullopt);
    EXPECT_TRUE(empty.isEmpty());

    KnobsFile knobs;
    knobs.custom.push_back({"scroll", "Scroll", "scroll", {126, {}}, {125, {}}, std::nullopt, std::nullopt,
                            DetentSensitivity::medium});
    // With no id given, the slice takes the id of its knob; "seek" below is given "s1" and keeps
    // that instead.
    const auto volume = SliceDefinition::knob("volume", std::nullopt, knobs);
    ASSERT_TRUE(volume);
    EXPECT_EQ(volume->id, "volume");
    EXPECT_EQ(volume->title, "Volume");
    EXPECT_EQ(volume->symbol, "speaker.wave.2");
    EXPECT_EQ(*volume->content.asKnob(), "volume");
    EXPECT_FALSE(volume->isEmpty());
    const auto seek = SliceDefinition::knob("seek", "s1", knobs);
    ASSERT_TRUE(seek);
    EXPECT_EQ(seek->id, "s1");
    EXPECT_EQ(seek->title, "Seek");
    EXPECT_EQ(seek->symbol, "waveform.path");
    // This knob is found only through the KnobsFile passed in, which is why the factory needs one.
    const auto custom = SliceDefinition::knob("scroll", std::nullopt, knobs);
    ASSERT_TRUE(custom);
    EXPECT_EQ(custom->title, "Scroll");
    EXPECT_EQ(SliceDefinition::knob("nothing", std::nullopt, knobs), std::nullopt);
}

} // namespace
} // namespace orvane
