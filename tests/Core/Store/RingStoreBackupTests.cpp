/*
 * Checks that Rings, Knobs and settings can leave a store as one JSON file and enter another
 * unchanged, that a refused file changes nothing, and that observers see only a finished import.
 * The tests share one path and one sample setup, and each builds its own StoreTestBed, puts files
 * into its file system and calls importBackup or exportBackup. Imported data shows in the store at
 * once, while write counts are read only after settle().
 */
#include "Core/Store/OrvaneBackup.hpp"
#include "Core/Store/RingStoreError.hpp"
#include "Core/Store/StarterPack.hpp"
#include "StoreTestBed.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using M = KeyChord::Modifiers;

const std::filesystem::path kBackup = "/home/u/Documents/Orvane Backup.json";

CustomKnobDefinition fineArrowsKnob(std::string id) {
    return {std::move(id), "Arrows", "arrow.left.and.right", {123, M{}}, {124, M{}}, std::nullopt, std::nullopt,
            DetentSensitivity::fine};
}

// A setup worth keeping: a Custom Knob used by a custom Ring, quick levels and changed settings.
OrvaneBackup sampleBackup() {
    OrvaneBackup backup;
    backup.knobs = {{fineArrowsKnob("arrows")}, {{"volume", {5, 50}}}};
    auto ring = RingDefinition::blank("R-1", "Mine");
    // The centre names its Knob by ID, so this Ring is valid only together with the "arrows" Knob
    // above. RefusalsChangeNothing drops that Knob to get a refusal.
    ring.center = "arrows";
    backup.rings.custom.push_back(ring);
    backup.settings.soundVolume = 0.5;
    return backup;
}

// Returns the text of a refusal, or an empty string when the import went through, so an import
// that should have failed shows up as a mismatch with its message. Exceptions of another type pass
// through and fail the test.
std::string importMessage(RingStore& store, const std::filesystem::path& path) {
    try {
        store.importBackup(path);
    } catch (const RingStoreError& error) {
        return error.what();
    }
    return "";
}

TEST(RingStoreBackup, ExportWritesOnePlainObjectWithSortedKeys) {
    testing::StoreTestBed bed;
    bed.store->update(KnobsFile{{}, {{"volume", {5, 50}}}});
    bed.store->exportBackup(kBackup); // before the change reaches knobs.json
    const auto text = *bed.files->contents(kBackup);
    const auto keys = {"\"knobs\"", "\"orvaneBackup\"", "\"rings\"", "\"settings\""};
    // Starting at 0 works because position 0 holds the opening brace, so even the first key must
    // be found after it.
    std::size_t last = 0;
    for (const auto* key : keys) {
        const auto at = text.find(key);
        ASSERT_NE(at, std::string::npos) << key;
        EXPECT_GT(at, last);
        last = at;
    }
    // The data files wrap their content in an envelope with this key; a backup does not.
    EXPECT_EQ(text.find("schemaVersion"), std::string::npos);
    const auto backup = OrvaneBackup::fromJson(json::parse(text));
    EXPECT_EQ(backup.orvaneBackup, 1);
    // Compared with the live store, not with the files: the levels set just before the export must
    // be in it although they are not saved yet.
    EXPECT_EQ(backup.knobs, bed.store->knobs());
    EXPECT_EQ(backup.rings, bed.store->rings());
    EXPECT_EQ(backup.settings, bed.store->settings());

    bed.files->failWrites(kBackup, "Read-only file system");
    EXPECT_THROW(bed.store->exportBackup(kBackup), FileError);
    EXPECT_EQ(*bed.files->contents(kBackup), text); // a failed export never damages the old file
}

TEST(RingStoreBackup, RoundTripOnAnotherMachine) {
    testing::StoreTestBed here;
    here.files->put(kBackup, json::pretty(sampleBackup().toJson()));
    // The data goes through import, export and import again, so a value lost in either direction
    // makes the comparisons with the sample fail.
    here.store->importBackup(kBackup);
    here.store->exportBackup("/home/u/Documents/again.json");

    testing::StoreTestBed there;
    there.files->put(kBackup, *here.files->contents("/home/u/Documents/again.json"));
    there.store->importBackup(kBackup);
    EXPECT_EQ(there.store->rings(), sampleBackup().rings);
    EXPECT_EQ(there.store->knobs(), sampleBackup().knobs);
    EXPECT_EQ(there.store->settings(), sampleBackup().settings);
    ASSERT_EQ(there.store->customRings().size(), 1u);
    EXPECT_EQ(there.store->customRings()[0].ring.centerKnob()->step(), 0.5);

    // Importing the same data again still rewrites all three files, in one batch.
    there.settle();
    // The settle() before this puts the first import on disk as one write per file. This import
    // adds the second, hence the 2 below.
    there.store->importBackup(kBackup);
    there.settle();
    for (const auto* name : {"knobs.json", "rings.json", "settings.json"}) EXPECT_EQ(there.writes(name), 2) << name;
    there.reopen();
    EXPECT_EQ(there.store->rings(), sampleBackup().rings);
    EXPECT_TRUE(there.store->recovery().empty());
}

TEST(RingStoreBackup, RefusalsChangeNothing) {
    testing::StoreTestBed bed;
    const auto put = [&](const char* name, const std::string& text) {
        bed.files->put(std::filesystem::path("/home/u/Documents") / name, text);
    };
    auto newer = sampleBackup().toJson();
    newer["orvaneBackup"] = 2;
    auto lacking = sampleBackup();
    // The Ring still has "arrows" as its centre, so the backup now refers to a Knob it does not
    // contain.
    lacking.knobs.custom.clear();
    auto badKnobs = sampleBackup();
    // A single value is well within the limit of eight, so it is the range that 500 breaks.
    badKnobs.knobs.levels["volume"] = {500};
    auto noSettings = sampleBackup().toJson();
    noSettings.erase("settings");
    auto badTint = sampleBackup().toJson();
    badTint["rings"]["custom"][0]["slots"][0]["tint"] = "pink";
    // A data file in its saved form, envelope included, is valid JSON but must not pass for a
    // backup.
    put("rings.json", json::pretty({{"schemaVersion", 1}, {"content", RingsFile{}.toJson()}}));
    put("newer.json", newer.dump());
    put("lacking.json", lacking.toJson().dump());
    put("badKnobs.json", badKnobs.toJson().dump());
    put("noSettings.json", noSettings.dump());
    put("badTint.json", badTint.dump());
    put("notJson.json", "{\"orvaneBackup\": 1,");
    // A whole backup, but larger than any backup of a setup that loads.
    put("huge.json", sampleBackup().toJson().dump() + std::string(17 * 1024 * 1024, ' '));
    put("locked.json", "{}");
    // The read itself fails, so the message is about reading and the "{}" inside is never judged.
    bed.files->failReads("/home/u/Documents/locked.json");

    // The current store has "arrows" too: the backup's own Knobs are what counts.
    bed.store->update(KnobsFile{{fineArrowsKnob("arrows")}, {}});
    // The Knobs change must be on disk before the writes are counted; otherwise its own delayed
    // write would look like one caused by a refused import.
    bed.settle();
    const auto rings = bed.store->rings();
    const auto knobs = bed.store->knobs();
    const auto settings = bed.store->settings();
    const auto everyday = bed.store->everydayRing();
    const int writes = bed.writes("knobs.json");

    const std::vector<std::pair<const char*, std::string>> cases{
        {"rings.json", "rings.json isn't an Orvane backup"},
        {"newer.json", "Made by a newer Orvane (schema 2)"},
        {"lacking.json", "Unknown Knob “arrows”"},
        {"badKnobs.json", "Quick levels for “volume” must be at most eight values inside its range"},
        {"noSettings.json", "noSettings.json isn't an Orvane backup"},
        {"badTint.json", "badTint.json isn't an Orvane backup"},
        {"notJson.json", "notJson.json isn't an Orvane backup"},
        {"huge.json", "huge.json is larger than 16 MB, more than Orvane can import"},
        {"locked.json", "Couldn't read locked.json"},
        {"missing.json", "Couldn't read missing.json"},
    };
    // The cases run against the same store one after another, and its state is compared once at
    // the end, so a change made by any of them would show.
    for (const auto& [name, message] : cases) {
        EXPECT_EQ(importMessage(*bed.store, std::filesystem::path("/home/u/Documents") / name), message) << name;
    }
    bed.settle();
    EXPECT_EQ(bed.store->rings(), rings);
    EXPECT_EQ(bed.store->knobs(), knobs);
    EXPECT_EQ(bed.store->settings(), settings);
    EXPECT_EQ(bed.store->everydayRing(), everyday);
    EXPECT_EQ(bed.writes("knobs.json"), writes);
    // Only the Knobs were changed above, so rings.json was never written at all.
    EXPECT_EQ(bed.writes("rings.json"), 0);
}

TEST(RingStoreBackup, ImportNeverSwitchesRecentClipsOnAndSanitizesSettings) {
    struct Case {
        bool here, inBackup, after;
    };
    // Recent clips stay on only if they are on in both places: off here and on in the backup gives
    // off.
    for (const auto& c : std::vector<Case>{{true, false, false}, {false, true, false}, {true, true, true}}) {
        testing::StoreTestBed bed;
        auto current = bed.store->settings();
        current.recentClips = c.here;
        bed.store->update(current);
        auto backup = sampleBackup();
        backup.settings.recentClips = c.inBackup;
        // Out of range on purpose: the import brings 3 down to 1 rather than refusing the backup.
        backup.settings.soundVolume = 3;
        bed.files->put(kBackup, backup.toJson().dump());
        bed.store->importBackup(kBackup);
        EXPECT_EQ(bed.store->settings().recentClips, c.after) << c.here << c.inBackup;
        EXPECT_EQ(bed.store->settings().soundVolume, 1);
    }
}

TEST(RingStoreBackup, ObserversNeverSeeAHalfImportedStore) {
    testing::StoreTestBed bed;
    bed.files->put(kBackup, sampleBackup().toJson().dump());
    std::vector<std::string> heard;
    // Each observer reads the whole store, not just the part it is told about, so the first one
    // called fails if any other part is still the old one.
    const auto check = [&](const char* what) {
        heard.emplace_back(what);
        EXPECT_EQ(bed.store->knobs(), sampleBackup().knobs) << what;
        EXPECT_EQ(bed.store->rings(), sampleBackup().rings) << what;
        EXPECT_EQ(bed.store->settings().soundVolume, 0.5) << what;
        EXPECT_EQ(bed.store->customRings().size(), 1u) << what;
    };
    const auto a = bed.store->observeKnobs([&](const KnobsFile&) { check("knobs"); });
    const auto b = bed.store->observeRings([&](const RingsFile&) { check("rings"); });
    const auto c = bed.store->observeSettings([&](const OrvaneSettings&) { check("settings"); });
    const auto d = bed.store->observeCustomRings([&](const std::vector<CompiledRing>&) { check("compiled"); });
    bed.store->importBackup(kBackup);
    // The exact list also rules out a call on registration and a second call for one import. The
    // compiled Rings are announced first although their observer was registered last.
    EXPECT_EQ(heard, (std::vector<std::string>{"compiled", "knobs", "rings", "settings"}));
}

} // namespace
} // namespace orvane
