/*
 * Checks how Custom Knob definitions and stored quick levels become usable Knobs. A definition
 * compiles itself through knob(), while KnobsFile::knob(id) finds the library or custom Knob for
 * an ID and then applies the stored levels if that Knob takes them. Failures come as two types:
 * RingStoreError for a reused library ID, an unknown ID or bad levels, and RingValidationError for
 * a bad chord or an empty ID. The JSON form is covered last, where wrong shapes raise
 * json::DecodeError.
 */
#include "Core/Knob/Catalog/KnobLibrary.hpp"
#include "Core/Ring/RingValidationError.hpp"
#include "Core/Store/KnobsFile.hpp"
#include "Core/Store/RingStore.hpp"
#include "Core/Store/RingStoreError.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orvane {
namespace {

using M = KeyChord::Modifiers;

CustomKnobDefinition scroll() {
    return {"scroll", "Scroll", "scroll", {126, M::command}, {125, M::command}, std::nullopt, std::nullopt,
            DetentSensitivity::coarse};
}

// Only RingStoreError is caught, so another exception type escapes and fails the calling test.
// When nothing is thrown the placeholder text is returned, which makes the caller's comparison
// with the expected message fail.
std::string invalidMessage(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const RingStoreError& e) {
        EXPECT_EQ(e.kind(), RingStoreError::Kind::invalid);
        return e.what();
    }
    return "(no error)";
}

TEST(CustomKnobDefinition, CompilesToAKeystrokeKnob) {
    const auto knob = scroll().knob();
    EXPECT_EQ(knob.id(), "scroll");
    EXPECT_EQ(knob.unit(), "steps");
    EXPECT_EQ(knob.step(), 2.0);
    EXPECT_EQ(knob.range(), (ClosedRange{-1000, 1000}));
    EXPECT_EQ(knob.pressTitle(), std::nullopt);

    // The press title depends on the press chord: a chord without a title gets "Press", an
    // explicitly empty title is kept as it is, and a title without a chord is dropped.
    auto withPress = scroll();
    withPress.press = KeyChord{49, {}};
    EXPECT_EQ(withPress.knob().pressTitle(), "Press");
    withPress.pressTitle = "";
    EXPECT_EQ(withPress.knob().pressTitle(), "");
    auto titleOnly = scroll();
    titleOnly.pressTitle = "Reset";
    EXPECT_EQ(titleOnly.knob().pressTitle(), std::nullopt);
}

TEST(CustomKnobDefinition, RefusesLibraryIDsAndBadChords) {
    for (const char* id : {"volume", "seek"}) {
        auto knob = scroll();
        knob.id = id;
        knob.title = "Mine";
        EXPECT_EQ(invalidMessage([&] { knob.knob(); }), "Custom Knob “Mine” reuses a library ID") << id;
    }
    // These two faults surface as RingValidationError, which invalidMessage does not catch, hence
    // the separate try block. ADD_FAILURE covers the case where knob() returns normally.
    auto modifierKey = scroll();
    modifierKey.increase.keyCode = 60;
    auto emptyID = scroll();
    emptyID.id = "";
    for (const auto& knob : {modifierKey, emptyID}) {
        try {
            knob.knob();
            ADD_FAILURE();
        } catch (const RingValidationError& e) {
            EXPECT_EQ(e.reason(), RingValidationError::Reason::invalidKnob);
        }
    }
}

TEST(KnobsFile, FindsTheBaseKnobFirstMatchWins) {
    KnobsFile file;
    file.custom.push_back(scroll());
    // A custom entry that takes a library ID must not replace the library Knob, even though knob()
    // on that entry alone would throw.
    auto shadow = scroll();
    shadow.id = "volume";
    file.custom.push_back(shadow);
    auto second = scroll();
    second.detents = DetentSensitivity::fine;
    file.custom.push_back(second);

    EXPECT_EQ(file.knob("volume"), KnobLibrary::knob("volume"));
    EXPECT_EQ(file.knob("seek"), KnobLibrary::seek());
    EXPECT_EQ(file.knob("seek"), KnobsFile{}.knob("seek"));
    // Step 2.0 is that of the coarse entry added first, so the later fine entry with the same ID
    // is passed over.
    EXPECT_EQ(file.knob("scroll").step(), 2.0);
    EXPECT_EQ(invalidMessage([&] { file.knob("nothing"); }), "Unknown Knob “nothing”");
}

TEST(KnobsFile, AppliesQuickLevelsSortedOnlyToAbsoluteKnobs) {
    KnobsFile file;
    file.custom.push_back(scroll());
    // Eight values are the most allowed, and the repeated 40 counts as two of them. Sorting
    // happens in the Knob that is handed out and keeps both.
    file.levels["volume"] = {100, 90, 80, 70, 60, 50, 40, 40};
    file.levels["tabs"] = {1, 2};
    file.levels["windows"] = {1, 2};
    file.levels["scroll"] = {500};
    // An empty list is a valid choice and gives a Knob without stops.
    file.levels["timer"] = {};

    EXPECT_EQ(file.knob("volume").stops(), (std::vector<double>{40, 40, 50, 60, 70, 80, 90, 100}));
    EXPECT_EQ(file.levels["volume"].front(), 100); // the file itself is untouched
    EXPECT_EQ(file.knob("tabs"), KnobLibrary::knob("tabs"));
    EXPECT_EQ(file.knob("windows"), KnobLibrary::knob("windows"));
    EXPECT_EQ(file.knob("scroll"), scroll().knob());
    EXPECT_TRUE(file.knob("timer").stops().empty());

    // Levels that break the rules are refused for a Knob that uses them; for a keystroke or "steps" Knob, as
    // another build may store, they are never used and never refused.
    for (const std::string id : {"volume", "tabs", "windows", "scroll"}) {
        // In turn: one value too many, far above and far below the range, then NaN and infinity,
        // which are not usable levels either.
        for (const auto& bad : std::vector<std::vector<double>>{{1, 2, 3, 4, 5, 6, 7, 8, 9},
                                                                {1e300},
                                                                {-1e300},
                                                                {std::nan("")},
                                                                {std::numeric_limits<double>::infinity()}}) {
            KnobsFile file;
            file.custom.push_back(scroll());
            file.levels[id] = bad;
            if (id == "volume") {
                const auto message = "Quick levels for “volume” must be at most eight values inside its range";
                EXPECT_EQ(invalidMessage([&] { file.knob(id); }), message);
                EXPECT_EQ(invalidMessage([&] { RingStore::validate(file); }), message);
            } else {
                // The result must equal the lookup in a file with no levels at all, so the bad
                // list leaves no trace.
                EXPECT_EQ(file.knob(id), (KnobsFile{{scroll()}, {}}.knob(id))) << id;
                EXPECT_NO_THROW(RingStore::validate(file)) << id;
            }
        }
    }
    for (const auto& bad : std::vector<std::vector<double>>{{101}, {-1}}) {
        KnobsFile refused;
        refused.levels["volume"] = bad;
        EXPECT_EQ(invalidMessage([&] { refused.knob("volume"); }),
                  "Quick levels for “volume” must be at most eight values inside its range");
    }
}

TEST(KnobsFile, JsonIsLenientAndRoundTrips) {
    EXPECT_EQ(KnobsFile::fromJson(json::parse("{}")), KnobsFile{});
    EXPECT_EQ(KnobsFile::fromJson(json::parse(R"({"custom": null, "levels": null, "other": 1})")), KnobsFile{});

    KnobsFile file;
    auto pressing = scroll();
    pressing.press = KeyChord{49, M::shift};
    pressing.pressTitle = "Go";
    file.custom = {scroll(), pressing};
    file.levels["volume"] = {10, 20.5};
    const auto stored = file.toJson();
    EXPECT_EQ(KnobsFile::fromJson(stored), file);
    // Unset optional fields are left out of the JSON, not written as null; reading accepts both
    // forms, as the end of this test shows.
    EXPECT_FALSE(stored["custom"][0].contains("press"));
    EXPECT_FALSE(stored["custom"][0].contains("pressTitle"));
    EXPECT_EQ(stored["custom"][1]["pressTitle"], "Go");
    EXPECT_EQ(stored["custom"][0]["detents"], "coarse");

    const auto knobJson = scroll().toJson().dump();
    // Wrong container types, a string among numbers, an unknown detent name and a missing
    // "increase" each fail the decode.
    for (const char* broken : {
             R"({"custom": {}})",
             R"({"levels": {"volume": [1, "2"]}})",
             R"({"levels": []})",
             R"({"custom": [{"id": "a", "title": "A", "symbol": "s", "decrease": {"keyCode": 1, "modifiers": 0},
                 "increase": {"keyCode": 2, "modifiers": 0}, "detents": "slow"}]})",
             R"({"custom": [{"id": "a", "title": "A", "symbol": "s", "decrease": {"keyCode": 1, "modifiers": 0},
                 "detents": "fine"}]})",
         }) {
        EXPECT_THROW(KnobsFile::fromJson(json::parse(broken)), json::DecodeError) << broken;
    }
    EXPECT_EQ(CustomKnobDefinition::fromJson(json::parse(knobJson)), scroll());
    auto withNulls = scroll().toJson();
    withNulls["press"] = nullptr;
    withNulls["pressTitle"] = nullptr;
    EXPECT_EQ(CustomKnobDefinition::fromJson(withNulls), scroll());
}

} // namespace
} // namespace orvane
