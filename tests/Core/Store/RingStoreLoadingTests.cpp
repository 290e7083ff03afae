/*
 * Checks what a RingStore holds, reports and leaves on disk when it opens over missing, damaged,
 * foreign or good data files. A test puts files into a simulated folder, may make reads, writes or
 * copies fail, then opens the store and compares its data, its recovery() notes and the files left
 * behind. An unusable file gives way to its last good copy or to the defaults, and is kept under a
 * set-aside name before anything may replace it. Old preferences are migrated only when neither
 * settings.json nor its last good copy can be used. Several tests open a second time to show that
 * the first start left nothing to report.
 */
#include "Core/Store/RingStoreError.hpp"
#include "Platform/Sim/SimPreferences.hpp"
#include "SimStore.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace orvane {
namespace {

using Json = json::Json;

// The fixture is itself a SimStore, so its tests can call put(), file() and open() directly on one
// folder. Tests that loop over cases make a local SimStore for each case instead, so that no file,
// fault or clock setting carries over to the next.
class RingStoreLoading : public ::testing::Test, public testing::SimStore {
protected:
    // A last good copy of each data file, each unlike the defaults.
    void putLastGoodCopies() {
        // These two changes must come before the files are written. They also let a test tell a
        // restored copy from the defaults, which would otherwise look the same.
        goodKnobs.levels["volume"] = {10};
        goodSettings.numberKeys = false;
        putContent("knobs.json.lastgood", goodKnobs.toJson());
        putContent("rings.json.lastgood", ringsWithWork().toJson());
        putContent("settings.json.lastgood", goodSettings.toJson());
    }

    // Both members equal the defaults until putLastGoodCopies() changes them, so a test that
    // compares with them has to call it first.
    KnobsFile goodKnobs;
    OrvaneSettings goodSettings;
};

// The name is the file's stem, "-unreadable-" and the wall clock in whole seconds. Tests that
// expect it without setting the clock rely on SimStore starting at that second.
const std::string kSetAside = "rings-unreadable-1700000000.json";

// Runs five states of rings.json against three states of its last good copy, fifteen starts in
// all. The expected notes and files are worked out from two questions: was the file missing, and
// could the copy be used?
TEST_F(RingStoreLoading, RecoveryMatrix) {
    const auto lastGoodBytes = StoredEnvelope::encode(ringsWithWork().toJson());
    RingsFile noEveryday;
    // With another ID the file is still valid JSON in a valid envelope, so only the check of its
    // content can refuse it.
    noEveryday.everyday.id = "daily";
    const auto original = StoredEnvelope::encode(RingsFile{}.toJson());

    struct Condition {
        const char* name;
        std::function<void(testing::SimStore&)> setUp; // puts rings.json, unless missing
        // An empty reason stands for the missing file, and the loop below tells that case from the
        // others by it. A new condition with a damaged file therefore needs a reason.
        std::string reason;
    };
    const Condition conditions[] = {
        {"missing", [](auto&) {}, ""},
        {"unreadable",
         [&](testing::SimStore& f) {
             // The bytes are good and only reading them fails. The file is still expected under
             // its set-aside name, so keeping it must not depend on having read it.
             f.put("rings.json", original);
             f.sim.fileSystem->failReads(f.folder / "rings.json");
         },
         "it can't be read: Permission denied"},
        {"not JSON", [](testing::SimStore& f) { f.put("rings.json", "{nope"); },
         "it isn't valid JSON"},
        {"newer schema",
         [](testing::SimStore& f) {
             // The content 7 would be refused under any schema. Expecting the note about the newer
             // schema shows that the version is judged before the content.
             f.put("rings.json", R"({"schemaVersion": 2, "content": 7})");
         },
         "Made by a newer Orvane (schema 2)"},
        {"fails its check",
         [&](testing::SimStore& f) {
             f.put("rings.json", StoredEnvelope::encode(noEveryday.toJson()));
         },
         "Everyday lost its ID"},
    };
    enum class LastGood { absent, good, bad };

    for (const auto& condition : conditions) {
        for (const auto lastGood : {LastGood::absent, LastGood::good, LastGood::bad}) {
            testing::SimStore f;
            // Rounded to the nearest second, the set-aside names would end in 1700000001 and the
            // checks below would fail.
            f.sim.wallClock->set(1'700'000'000.9); // whole seconds, truncated
            condition.setUp(f);
            // Taken before the start, because opening the store moves or replaces the file. It is
            // empty for the missing file.
            const auto badBytes = f.sim.fileSystem->contents(f.folder / "rings.json");
            std::optional<std::string> lastGoodFile;
            if (lastGood == LastGood::good) lastGoodFile = lastGoodBytes;
            if (lastGood == LastGood::bad) lastGoodFile = "garbage";
            if (lastGoodFile) f.sim.fileSystem->put(f.folder / "rings.json.lastgood", *lastGoodFile);

            const auto store = f.open();
            // The copy's state appears in the label as a number: 0 for absent, 1 for good, 2 for
            // bad.
            const auto label = std::string(condition.name) + " / last good " + std::to_string(int(lastGood));
            const bool missing = condition.reason.empty();
            const bool restored = lastGood == LastGood::good;

            // A missing file comes back from its last good copy; a bad copy is set aside in its stead.
            std::vector<std::string> expectedNotes;
            // A missing file without a copy matches none of the branches and expects no note: that
            // is simply a first run.
            if (missing && lastGood == LastGood::good) {
                expectedNotes.push_back("rings.json was missing. Orvane restored the last good copy.");
            } else if (missing && lastGood == LastGood::bad) {
                expectedNotes.push_back("rings.json was missing, and its last good copy couldn't be used (it isn't "
                                        "valid JSON). Orvane started from defaults and kept the copy as " +
                                        kSetAside + ".");
            } else if (!missing && lastGood == LastGood::bad) {
                // The bad copy leaves with the file, so the next start finds neither and has nothing to say.
                expectedNotes.push_back("rings.json couldn't be used (" + condition.reason +
                                        "), nor could its last good copy (it isn't valid JSON). Orvane started "
                                        "from defaults and kept your file as " +
                                        kSetAside + " and the copy as rings-unreadable-1700000000-2.json.");
            } else if (!missing) {
                // Shared by the good and the absent copy. An absent one is not mentioned, as there
                // was nothing that could have been restored.
                expectedNotes.push_back("rings.json couldn't be used (" + condition.reason + "). Orvane " +
                                        (restored ? "restored the last good copy" : "started from defaults") +
                                        " and kept your file as " + kSetAside + ".");
            }
            EXPECT_EQ(store->recovery(), expectedNotes) << label;
            // What the store holds depends only on the last good copy; the way in which rings.json
            // was unusable makes no difference.
            EXPECT_EQ(store->rings(), restored ? ringsWithWork() : RingsFile{}) << label;
            // A restored file has the exact bytes of the copy. Defaults are not written out, so
            // without a good copy the file is gone after the start.
            EXPECT_EQ(f.sim.fileSystem->contents(f.folder / "rings.json"),
                      restored ? std::optional(lastGoodBytes) : std::nullopt)
                << label;
            // The first set-aside name goes to rings.json if there was one. With rings.json
            // missing, a bad copy takes that name, and with no bad copy either nothing is set
            // aside.
            const auto setAside = missing ? (lastGood == LastGood::bad ? lastGoodFile : std::nullopt) : badBytes;
            EXPECT_EQ(f.sim.fileSystem->contents(f.folder / kSetAside), setAside) << label;
            // The second name is needed only when the file and its copy are both set aside in the
            // same second.
            EXPECT_EQ(f.sim.fileSystem->contents(f.folder / "rings-unreadable-1700000000-2.json"),
                      missing || lastGood != LastGood::bad ? std::nullopt : lastGoodFile)
                << label;
            // A good copy stays as it was, and only a bad one is moved away.
            EXPECT_EQ(f.sim.fileSystem->contents(f.folder / "rings.json.lastgood"),
                      lastGood == LastGood::bad ? std::nullopt : lastGoodFile)
                << label;
            EXPECT_TRUE(f.open()->recovery().empty()) << label;
            // Recovery does its file work while the store opens, so no delayed save is left
            // behind, not even after starting from defaults.
            EXPECT_FALSE(store->isWriteWaiting()) << label;
        }
    }
}

TEST_F(RingStoreLoading, EveryFileRecoversTheSameWay) {
    putLastGoodCopies();
    for (const char* name : {"knobs.json", "rings.json", "settings.json"}) put(name, "[");

    // Passing a preferences store makes migration possible here. Even so, restored settings count
    // as existing ones and must win.
    const auto store = open(std::make_shared<sim::SimPreferences>());
    EXPECT_EQ(store->knobs(), goodKnobs);
    EXPECT_EQ(store->rings(), ringsWithWork());
    EXPECT_EQ(store->settings(), goodSettings);
    // The notes come in a fixed order: Knobs, then Rings, then settings.
    const std::vector<std::string> expected{
        "knobs.json couldn't be used (it isn't valid JSON). Orvane restored the last good copy and kept your file as "
        "knobs-unreadable-1700000000.json.",
        "rings.json couldn't be used (it isn't valid JSON). Orvane restored the last good copy and kept your file as "
        "rings-unreadable-1700000000.json.",
        "settings.json couldn't be used (it isn't valid JSON). Orvane restored the last good copy and kept your file "
        "as settings-unreadable-1700000000.json.",
    };
    EXPECT_EQ(store->recovery(), expected);
    // settings.json exists again, so nothing is migrated.
    EXPECT_FALSE(store->isWriteWaiting());
}

TEST_F(RingStoreLoading, ReasonsComeFromTheChecks) {
    auto usesMissingKnob = ringsWithWork();
    // The Ring uses a Knob that is defined only in the knobs.json written below.
    usesMissingKnob.custom[0].slots[0].content = SliceContent::knob("scroll");
    putContent("rings.json", usesMissingKnob.toJson());
    KnobsFile badChord;
    // This entry defines "scroll", but its shortcut makes the whole file fail. The store then has
    // the default Knobs, so the Rings are refused as well, with "Unknown Knob" as the reason. The
    // Knobs must be settled before the Rings are checked, or the second note would be different.
    badChord.custom.push_back({"scroll", "Page Scroll", "scroll", {60, {}}, {125, {}}, std::nullopt, std::nullopt,
                               DetentSensitivity::medium});
    putContent("knobs.json", badChord.toJson());

    const auto store = open();
    const std::vector<std::string> expected{
        "knobs.json couldn't be used (Custom Knob “Page Scroll” has an invalid shortcut). Orvane started from "
        "defaults and kept your file as knobs-unreadable-1700000000.json.",
        "rings.json couldn't be used (Unknown Knob “scroll”). Orvane started from defaults and kept your file as "
        "rings-unreadable-1700000000.json.",
    };
    EXPECT_EQ(store->recovery(), expected);
}

// A file edited by hand is often the bare data, without the envelope the program saves it in: the note says what is
// missing rather than calling valid JSON invalid.
TEST(RingStoreLoadingReasons, ValidJsonOutsideTheSavedFormSaysWhatIsMissing) {
    // Shared by the files that parse but have the wrong outer form. The last case does without it,
    // because it is one closing brace short and so not JSON at all.
    const std::string lead = "it's valid JSON but not in the form Orvane saves: ";
    // The cases run from no envelope at all to an envelope with one flaw. A content of null counts
    // as missing, and a schemaVersion of "1" is text, so it is refused even though it reads like
    // the right number.
    const std::vector<std::pair<std::string, std::string>> cases{
        {R"({"masterEnabled": false, "recentClips": true})",
         lead + "its top level needs a “schemaVersion” of 1 and the data under “content”"},
        {"[1, 2]", lead + "its top level needs a “schemaVersion” of 1 and the data under “content”"},
        {R"({"content": {"masterEnabled": false}})", lead + "“schemaVersion” is missing beside “content”"},
        {R"({"schemaVersion": 1})", lead + "“content” is missing beside “schemaVersion”"},
        {R"({"schemaVersion": 1, "content": null})", lead + "“content” is missing beside “schemaVersion”"},
        {R"({"schemaVersion": "1", "content": {}})", lead + "its “schemaVersion” isn't a whole number"},
        {R"({"schemaVersion": 1, "content": {"masterEnabled": false})", "it isn't valid JSON"},
    };
    for (const auto& [bytes, reason] : cases) {
        testing::SimStore f;
        f.put("settings.json", bytes);
        const auto store = f.open();
        EXPECT_EQ(store->recovery(),
                  std::vector<std::string>{"settings.json couldn't be used (" + reason +
                                           "). Orvane started from defaults and kept your file as "
                                           "settings-unreadable-1700000000.json."})
            << bytes;
        // A refused file contributes nothing: the settings are the plain defaults, even where the
        // bytes hold values that could have been read.
        EXPECT_EQ(store->settings(), OrvaneSettings{}) << bytes;
    }
}

// Valid JSON in the saved form with one value Orvane doesn't know or of another kind than its key takes, as a hand
// edit or a newer Orvane leaves it: the file is set aside like any unusable one, and the reason names the value's
// key, so the user can find it, but never the value.
TEST(RingStoreLoadingReasons, AValueOrvaneDoesNotKnowOrOfAnotherKindIsNamed) {
    // Two kinds of refusal are told apart. A value of the right JSON kind that is not among the
    // accepted ones is unknown, as with 1 for ringMouseButton; the text "middle" or the fraction
    // 2.5 there is of the wrong kind.
    const auto unknown = [](const std::string& key) { return "the value of “" + key + "” isn't one Orvane knows"; };
    const auto kind = [](const std::string& key) {
        return "the value of “" + key + "” isn't of the kind Orvane expects";
    };
    // Each of the variants below starts from this valid file and breaks one value, so the reason
    // can only come from that value.
    RingsFile tinted;
    tinted.custom.push_back(RingDefinition::blank("work", "Work"));
    auto badTint = tinted.toJson();
    badTint["custom"][0]["slots"][0]["tint"] = "Ice";
    auto badSmart = tinted.toJson();
    // The unknown value sits under "_0", a key that would tell the user little. The reason is
    // expected to name "smart", the key around it.
    badSmart["custom"][0]["slots"][0]["content"] = Json{{"smart", {{"_0", "Open Windows"}}}};
    auto numberTitle = tinted.toJson();
    numberTitle["custom"][0]["slots"][0]["title"] = 5;
    auto textContent = tinted.toJson();
    textContent["custom"][0]["slots"][0]["content"] = "volume";
    auto textRing = tinted.toJson();
    // An element of an array has no key of its own, so the reason names the array's key, "custom".
    textRing["custom"][0] = "Work";
    // Only "decrease" is wrong: it is plain text, where "increase" shows the object with a key
    // code and modifiers that is expected.
    const Json textShortcut{{"custom",
                             {{{"id", "arrows"},
                               {"title", "Arrows"},
                               {"symbol", "arrow.left.arrow.right"},
                               {"decrease", "left"},
                               {"increase", {{"keyCode", 124}, {"modifiers", 0}}},
                               {"detents", "medium"}}}}};
    struct Case {
        std::string file;
        Json content;
        std::string reason;
    };
    // The reason names the innermost useful key, such as "size" rather than "appearance". When the
    // whole content is of the wrong kind, as with an array for settings.json, it names the
    // envelope's key "content".
    const Case cases[] = {
        {"settings.json", {{"ringMouseButton", 1}}, unknown("ringMouseButton")},
        {"settings.json", {{"ringMouseButton", -2}}, unknown("ringMouseButton")},
        {"settings.json", {{"crownSound", "loud"}}, unknown("crownSound")},
        {"settings.json", {{"colorFormat", "hex"}}, unknown("colorFormat")},
        {"settings.json", {{"deadZone", 12}}, unknown("deadZone")},
        {"settings.json", {{"appearance", {{"openStyle", "zoom"}}}}, unknown("openStyle")},
        {"settings.json", {{"appRings", {{"enabled", {"games"}}, {"custom", Json::object()}}}}, unknown("enabled")},
        {"settings.json", {{"appRings", {{"enabled", Json::array()}, {"custom", {{"org.example.\n", "games"}}}}}},
         unknown("custom")},
        {"rings.json", badTint, unknown("tint")},
        {"rings.json", badSmart, unknown("smart")},
        {"settings.json", {{"ringMouseButton", "middle"}}, kind("ringMouseButton")},
        {"settings.json", {{"ringMouseButton", 2.5}}, kind("ringMouseButton")},
        {"settings.json", {{"crownSound", 1}}, kind("crownSound")},
        {"settings.json", {{"hotkey", "ctrl+k"}}, kind("hotkey")},
        {"settings.json", {{"appearance", {{"size", "large"}}}}, kind("size")},
        {"settings.json", {{"appRings", {{"enabled", "games"}, {"custom", Json::object()}}}}, kind("enabled")},
        {"settings.json", Json::array(), kind("content")},
        {"rings.json", numberTitle, kind("title")},
        {"rings.json", textContent, kind("content")},
        {"rings.json", textRing, kind("custom")},
        {"knobs.json", textShortcut, kind("decrease")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content.dump());
        testing::SimStore f;
        f.putContent(c.file, c.content);
        const auto store = f.open();
        // Turns "settings.json" into "settings", the part that the set-aside name starts with.
        const auto stem = c.file.substr(0, c.file.find('.'));
        EXPECT_EQ(store->recovery(), std::vector<std::string>{c.file + " couldn't be used (" + c.reason +
                                                              "). Orvane started from defaults and kept your file as " +
                                                              stem + "-unreadable-1700000000.json."});
        // All three parts are compared although only one file was put: the refused one falls back
        // to its defaults, and the others must not be affected.
        EXPECT_EQ(store->settings(), OrvaneSettings{});
        EXPECT_EQ(store->rings(), RingsFile{});
        EXPECT_EQ(store->knobs(), KnobsFile{});
    }
}

TEST_F(RingStoreLoading, GoodFilesLoadAndRefreshTheirLastGoodCopy) {
    // Any valid layout is read; the last good copy holds the exact bytes read; schema 0 is accepted.
    const auto rings = ringsWithWork();
    // This layout and the extra key differ from what the store would write itself. That lets the
    // checks below tell a copy of the bytes from a file that was encoded anew.
    const auto bytes = Json{{"schemaVersion", 0}, {"content", rings.toJson()}, {"extra", true}}.dump();
    put("rings.json", bytes);
    OrvaneSettings loud;
    // A volume out of range is corrected on loading rather than treated as damage, so the file is
    // not set aside.
    loud.soundVolume = 5;
    putContent("settings.json", loud.toJson());
    const auto settingsBytes = file("settings.json");

    const auto store = open(std::make_shared<sim::SimPreferences>());
    EXPECT_TRUE(store->recovery().empty());
    EXPECT_EQ(store->rings(), rings);
    EXPECT_EQ(file("rings.json.lastgood"), bytes);
    EXPECT_EQ(file("rings.json"), bytes);
    EXPECT_EQ(store->settings(), loud.validated());
    EXPECT_EQ(file("settings.json"), settingsBytes); // sanitized in memory only
    ASSERT_EQ(store->customRings().size(), 1u);
    EXPECT_EQ(store->customRings()[0].definition, rings.custom[0]);
    // Correcting the volume does not schedule a save either; the file keeps the 5 until something
    // else causes it to be written.
    EXPECT_FALSE(store->isWriteWaiting());
}

TEST_F(RingStoreLoading, FirstRunMigratesOldSettingsOnlyWithAPreferencesStore) {
    {
        // Opened without a preferences store, so there is nothing to migrate and the store has
        // plain defaults.
        const auto store = open();
        EXPECT_TRUE(store->recovery().empty());
        EXPECT_EQ(store->rings(), RingsFile{});
        EXPECT_EQ(store->knobs(), KnobsFile{});
        EXPECT_EQ(store->settings(), OrvaneSettings{});
        EXPECT_EQ(store->everydayRing(), Ring::everyday());
        EXPECT_TRUE(store->customRings().empty());
        // Well past the 0.3 seconds that a save waits, so a scheduled write would have created a
        // file by now.
        sim.scheduler->advance(1);
        EXPECT_TRUE(names().empty());
    }
    auto preferences = std::make_shared<sim::SimPreferences>();
    // One old value is enough to set off the migration, now that the folder is still empty.
    preferences->set("orvane.masterEnabled", false);
    const auto store = open(preferences);
    EXPECT_FALSE(store->settings().masterEnabled);
    // The old preferences held only masterEnabled, yet the migrated settings also have onboarding
    // marked as completed.
    EXPECT_TRUE(store->settings().onboardingCompleted);
    // The two steps add up to the save delay: nothing is written at 0.29 seconds, and the file is
    // there at 0.30.
    sim.scheduler->advance(0.29);
    EXPECT_FALSE(file("settings.json"));
    sim.scheduler->advance(0.01);
    EXPECT_EQ(content("settings.json"), store->settings().toJson());
    // A save writes the last good copy along with the file, with the same bytes.
    EXPECT_EQ(file("settings.json.lastgood"), file("settings.json"));
}

TEST_F(RingStoreLoading, ANewerSettingsFileIsSetAsideAndTheOldPreferencesMigrated) {
    // There is no last good copy, so once this file is set aside the store has no settings of its
    // own and turns to the old preferences. With a copy, the copy would be used instead.
    put("settings.json", R"({"schemaVersion": 2, "content": {}})");
    auto preferences = std::make_shared<sim::SimPreferences>();
    preferences->set("orvane.modifierSpinEnabled", false);
    const auto store = open(preferences);
    EXPECT_EQ(store->recovery(), std::vector<std::string>{
                                     "settings.json couldn't be used (Made by a newer Orvane (schema 2)). Orvane "
                                     "started from defaults and kept your file as "
                                     "settings-unreadable-1700000000.json."});
    // The note speaks of defaults, but the migrated values are applied on top of them.
    EXPECT_FALSE(store->settings().modifierSpinEnabled);
    // Migrated settings exist only in memory at first, so a save has to be pending. Restored
    // settings, in contrast, are already on disk.
    EXPECT_TRUE(store->isWriteWaiting());
}

TEST_F(RingStoreLoading, EveryDeletedFileComesBackFromItsLastGoodCopyBeforeAnythingIsMigrated) {
    putLastGoodCopies();
    const auto lastGoods = std::vector{file("knobs.json.lastgood"), file("rings.json.lastgood"),
                                       file("settings.json.lastgood")};
    auto preferences = std::make_shared<sim::SimPreferences>();
    // The opposite of the false in the last good copy, so a migration that replaced the restored
    // settings would make the comparison below fail.
    preferences->set("orvane.numberKeys", true);

    const auto store = open(preferences);
    EXPECT_EQ(store->knobs(), goodKnobs);
    EXPECT_EQ(store->rings(), ringsWithWork());
    EXPECT_EQ(store->settings(), goodSettings);
    EXPECT_EQ(store->recovery(), (std::vector<std::string>{
                                     "knobs.json was missing. Orvane restored the last good copy.",
                                     "rings.json was missing. Orvane restored the last good copy.",
                                     "settings.json was missing. Orvane restored the last good copy.",
                                 }));
    // The files are put back as exact copies, not encoded again.
    EXPECT_EQ((std::vector{file("knobs.json"), file("rings.json"), file("settings.json")}), lastGoods);
    // The old preferences never replace the user's settings, and nothing is written until the user changes something.
    EXPECT_FALSE(store->isWriteWaiting());
    // Waits longer than the save delay, to show that no write arrives later either.
    sim.scheduler->advance(1);
    EXPECT_EQ((std::vector{file("knobs.json.lastgood"), file("rings.json.lastgood"), file("settings.json.lastgood")}),
              lastGoods);
    // The first start put the files back, so this one finds them in place and has nothing to say.
    EXPECT_TRUE(open()->recovery().empty());
}

TEST_F(RingStoreLoading, AMissingFileWhoseCopyCannotBePutBackIsUsedFromTheCopy) {
    putContent("rings.json.lastgood", ringsWithWork().toJson());
    // Putting the file back fails, but the copy can still be read. The Rings load from it all the
    // same, and the note says "is using" where it would otherwise say "restored".
    sim.fileSystem->failWrites(folder / "rings.json");
    const auto store = open();
    EXPECT_EQ(store->rings(), ringsWithWork());
    EXPECT_EQ(store->recovery(),
              std::vector<std::string>{"rings.json was missing. Orvane is using the last good copy."});
    EXPECT_FALSE(file("rings.json"));
}

TEST_F(RingStoreLoading, AMissingFilesBadCopyThatCannotBeSetAsideIsNeverWrittenOver) {
    put("settings.json.lastgood", "{damaged");
    // Setting a file aside starts with a copy of it, so this fault keeps the damaged file where it
    // is.
    sim.fileSystem->failCopies(folder / "settings.json.lastgood");
    const auto store = open(std::make_shared<sim::SimPreferences>());
    EXPECT_EQ(store->recovery(), std::vector<std::string>{
                                     "settings.json was missing, and its last good copy couldn't be used (it isn't "
                                     "valid JSON). Orvane started from defaults; the copy stays where it is, as it "
                                     "couldn't be set aside (Operation not permitted)."});
    // The migrated settings wait until the copy is kept.
    sim.scheduler->advance(0.3);
    // Saving the settings would replace both settings.json and its last good copy. The whole save
    // is held back as long as the damaged copy has not been kept elsewhere.
    EXPECT_EQ(file("settings.json.lastgood"), "{damaged");
    EXPECT_FALSE(file("settings.json"));
    sim.fileSystem->clearFaults();
    store->flush();
    // The flush first sets the damaged copy aside and then writes the settings, so both contents
    // are on disk afterwards.
    EXPECT_EQ(file("settings-unreadable-1700000000.json"), "{damaged");
    EXPECT_EQ(content("settings.json.lastgood"), store->settings().toJson());
}

TEST_F(RingStoreLoading, AFolderInAFilesPlaceIsNamedAsOne) {
    // A folder can be neither read as a file nor set aside as one, so the note gives the same
    // cause twice, once for each attempt.
    sim.fileSystem->createDirectories(folder / "settings.json");
    const auto store = open();
    EXPECT_EQ(store->recovery(), std::vector<std::string>{
                                     "settings.json couldn't be used (it can't be read: Is a folder). Orvane started "
                                     "from defaults; your file stays where it is, as it couldn't be set aside (Is a "
                                     "folder)."});
}

TEST_F(RingStoreLoading, QuickLevelsForKnobsThatHaveNoneLoadAndAreNeverUsed) {
    // As another build may write them: levels for a keystroke Knob, a "steps" Knob and a Custom Knob.
    KnobsFile knobs;
    knobs.custom.push_back({"keys", "Keys", "bolt", {123, {}}, {124, {}}, std::nullopt, std::nullopt,
                            DetentSensitivity::medium});
    // Nine levels would be too many, and 5000 below far too high, for a Knob that takes quick
    // levels. These Knobs have none, so their levels must not make the file unusable.
    knobs.levels["tabs"] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    knobs.levels["keys"] = {5000};
    auto rings = ringsWithWork();
    // The Ring uses both Knobs, so they are looked up while the Rings are compiled and not merely
    // stored.
    rings.custom[0].center = "keys";
    rings.custom[0].slots[0].content = SliceContent::knob("tabs");
    putContent("knobs.json", knobs.toJson());
    putContent("rings.json", rings.toJson());

    const auto store = open();
    EXPECT_TRUE(store->recovery().empty());
    // The unused levels are kept as they were read, not dropped, so a later save does not lose
    // them.
    EXPECT_EQ(store->knobs(), knobs);
    EXPECT_EQ(store->rings(), rings);
    ASSERT_EQ(store->customRings().size(), 1u);
    // Asking for the Knob gives exactly the library's own, which shows that the nine levels were
    // not applied to it.
    EXPECT_EQ(store->knobs().knob("tabs"), KnobLibrary::knob("tabs"));
}

TEST_F(RingStoreLoading, AnUnreadableFileIsNeverOverwrittenBeforeItIsSetAside) {
    // The folder refuses the copy: the file stays as it is until it can be set aside. A damaged last good copy is set
    // aside at once, within the same second, so the file's set-aside name is the next one.
    const auto original = StoredEnvelope::encode(ringsWithWork().toJson());
    struct Case {
        const char* name;
        std::string lastGood;
        std::string note;
        // The name under which rings.json itself ends up. In the second case the damaged copy has
        // already taken the first name during the start.
        std::string fileKeptAs;
    };
    const Case cases[] = {
        {"a good last good copy", StoredEnvelope::encode(RingsFile{}.toJson()),
         "rings.json couldn't be used (it can't be read: Permission denied). Orvane is using the last good copy; "
         "your file stays where it is, as it couldn't be set aside (Operation not permitted).",
         "rings-unreadable-1700000000.json"},
        {"a damaged last good copy", "{damaged",
         "rings.json couldn't be used (it can't be read: Permission denied), nor could its last good copy (it isn't "
         "valid JSON). Orvane started from defaults and kept the copy as rings-unreadable-1700000000.json; your file "
         "stays where it is, as it couldn't be set aside (Operation not permitted).",
         "rings-unreadable-1700000000-2.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::SimStore f;
        f.put("rings.json", original);
        f.put("rings.json.lastgood", c.lastGood);
        // Two separate faults: the first makes the file unusable, and the second prevents it from
        // being set aside.
        f.sim.fileSystem->failReads(f.folder / "rings.json");
        f.sim.fileSystem->failCopies(f.folder / "rings.json");

        const auto store = f.open();
        EXPECT_EQ(store->recovery(), std::vector<std::string>{c.note});
        EXPECT_EQ(f.file("rings.json"), original);

        // While the copy still fails, saving does not touch it and says so.
        store->update(ringsWithWork());
        f.sim.scheduler->advance(0.3);
        // The delayed save has run by now and given up before touching the file, because the
        // original could not be kept first.
        EXPECT_EQ(f.file("rings.json"), original);
        // The failed save adds its note after the one from the start, so it is the last in the
        // list.
        EXPECT_EQ(store->recovery().back(),
                  "Couldn't save rings.json (Operation not permitted). Your changes are kept until Orvane quits.");

        // Once it can be copied, the next save sets it aside first, under a name nothing else has.
        f.sim.fileSystem->clearFaults();
        store->flush();
        f.sim.scheduler->runDue();
        EXPECT_EQ(f.file(c.fileKeptAs), original);
        EXPECT_EQ(f.content("rings.json"), ringsWithWork().toJson());
        // An empty list means that the change held back earlier has been saved at last.
        EXPECT_TRUE(store->unsaved().empty());
        store->update(RingsFile{});
        store->flush();
        EXPECT_EQ(f.file(c.fileKeptAs), original); // set aside once only
        EXPECT_EQ(f.content("rings.json"), RingsFile{}.toJson());
        // With a good copy that makes rings.json, rings.json.lastgood and one set-aside file. A
        // damaged copy was set aside too and adds the fourth.
        EXPECT_EQ(f.names().size(), c.lastGood == "{damaged" ? 4u : 3u); // the two files, and what was set aside
    }
}

TEST_F(RingStoreLoading, HugeAndDeeplyNestedFilesAreSetAsideLikeAnyDamagedFile) {
    struct Case {
        std::string bytes;
        std::string reason;
    };
    // Two million bytes of brackets are below the size limit, so the nesting alone must cause the
    // refusal, and without exhausting the stack. A hundred levels are already too many, even
    // though the JSON is well formed. The last case is one byte over the limit and not JSON
    // either; its reason shows that the size is judged first.
    const std::vector<Case> cases{
        {std::string(1'000'000, '[') + std::string(1'000'000, ']'), "it isn't valid JSON"},
        {R"({"schemaVersion": 1, "content": )" + std::string(100, '[') + std::string(100, ']') + "}",
         "it isn't valid JSON"},
        {std::string(kMaxDataFileBytes + 1, ' '), "it's larger than 16 MB"},
    };
    for (const auto& c : cases) {
        testing::SimStore f;
        f.put("rings.json", c.bytes);
        const auto store = f.open();
        EXPECT_EQ(store->recovery(), std::vector<std::string>{"rings.json couldn't be used (" + c.reason +
                                                              "). Orvane started from defaults and kept your file "
                                                              "as " +
                                                              kSetAside + "."});
        // Comparing sizes rather than contents keeps a failure from printing megabytes of
        // brackets.
        EXPECT_EQ(f.file(kSetAside)->size(), c.bytes.size());
        EXPECT_FALSE(f.file("rings.json"));
    }
}

TEST_F(RingStoreLoading, SetAsideNamesNeverReplaceAnEarlierFile) {
    // Three starts in the same second, each with a different damaged file.
    for (const char* bytes : {"first", "second", "third"}) {
        // Each start moves the damaged file away, so the next round can put a new one in its
        // place. No last good copy ever appears, as none of these files loads.
        put("rings.json", bytes);
        open();
    }
    EXPECT_EQ(file(kSetAside), "first");
    // The number is added only when the plain name is taken, and it goes up until a free name is
    // found.
    EXPECT_EQ(file("rings-unreadable-1700000000-2.json"), "second");
    EXPECT_EQ(file("rings-unreadable-1700000000-3.json"), "third");
}

TEST_F(RingStoreLoading, ARestoreThatCannotBeWrittenSaysSoAndKeepsTheFileInPlace) {
    put("rings.json", "{damaged");
    putContent("rings.json.lastgood", ringsWithWork().toJson());
    sim.fileSystem->failWrites(folder / "rings.json");
    // The damaged file stays in place, so each start meets it again and keeps another copy of it.
    // The second start in the same second therefore gets the name ending in "-2".
    for (const auto& setAside : {kSetAside, std::string("rings-unreadable-1700000000-2.json")}) {
        const auto store = open();
        EXPECT_EQ(store->rings(), ringsWithWork());
        EXPECT_EQ(store->recovery(), std::vector<std::string>{"rings.json couldn't be used (it isn't valid JSON). "
                                                              "Orvane is using the last good copy and kept your "
                                                              "file as " +
                                                              setAside + "."});
        EXPECT_EQ(file("rings.json"), "{damaged"); // so the next start still finds something to recover from
        EXPECT_EQ(file(setAside), "{damaged");
        // The copy is now the only usable version of the Rings, so a start that fails to restore
        // from it must leave it untouched.
        EXPECT_EQ(content("rings.json.lastgood"), ringsWithWork().toJson());
    }
}

TEST_F(RingStoreLoading, NotesOfThePreferencesStoreComeAfterTheStoresOwn) {
    // Has no values, ignores changes and reports one fixed note, so nothing but the order of the
    // notes is being tested.
    struct NotingPreferences final : Preferences {
        std::optional<nlohmann::json> value(const std::string&) const override { return std::nullopt; }
        void set(const std::string&, const nlohmann::json&) override {}
        void remove(const std::string&) override {}
        std::vector<std::string> recoveryNotes() const override { return {"preferences note"}; }
    };
    // Makes the store add a note of its own. Without one there would be no order to check.
    put("knobs.json", "[");
    const auto store = open(std::make_shared<NotingPreferences>());
    // Asserted rather than expected, because the next line reads the second element and must not
    // run on a shorter list.
    ASSERT_EQ(store->recovery().size(), 2u);
    EXPECT_EQ(store->recovery()[1], "preferences note");
}

} // namespace
} // namespace orvane
