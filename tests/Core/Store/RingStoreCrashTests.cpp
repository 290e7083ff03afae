#include "Core/Store/OrvaneBackup.hpp"
#include "Core/Store/SaveJournal.hpp"
#include "Core/Store/StoredEnvelope.hpp"
#include "ArrowsKnob.hpp"
#include "SimStore.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace orvane {
namespace {

// Knobs and Rings that only make sense together: the Ring's centre is the Custom Knob `knobID`.
struct DataSet {
    KnobsFile knobs;
    RingsFile rings;

    static DataSet using_(const std::string& knobID, const std::string& ringID) {
        DataSet setup;
        setup.knobs.custom.push_back(testing::arrowsKnob(knobID));
        auto ring = RingDefinition::blank(ringID, "Mine");
        ring.center = knobID;
        setup.rings.custom.push_back(ring);
        return setup;
    }
};

// The old setup on disk, as a good earlier run left it.
void putOldSetup(testing::SimStore& f) {
    const auto old = DataSet::using_("old-knob", "R-1");
    for (const auto& name : {"knobs.json", "knobs.json.lastgood"}) f.putContent(name, old.knobs.toJson());
    for (const auto& name : {"rings.json", "rings.json.lastgood"}) f.putContent(name, old.rings.toJson());
}

struct Batch {
    const char* name;
    std::function<void(RingStore&, testing::SimStore&)> run;
};

std::vector<Batch> batches() {
    const auto fresh = DataSet::using_("new-knob", "R-2");
    return {
        {"backup import",
         [fresh](RingStore& store, testing::SimStore& f) {
             OrvaneBackup backup{OrvaneBackup::currentVersion, fresh.rings, fresh.knobs, {}};
             f.sim.fileSystem->put("/home/u/backup.json", json::pretty(backup.toJson()));
             store.importBackup("/home/u/backup.json");
         }},
        {"pack install",
         [fresh](RingStore& store, testing::SimStore&) {
             SequentialUuidSource uuids;
             auto pack = RingPack{1, fresh.rings.custom[0], fresh.knobs.custom};
             store.install(pack, uuids);
         }},
        {"editor change",
         [](RingStore& store, testing::SimStore&) {
             // Add a Knob, repoint the Ring at it, remove the old Knob: one batch on disk.
             auto knobs = store.knobs();
             knobs.custom.push_back(testing::arrowsKnob("new-knob"));
             store.update(knobs);
             auto rings = store.rings();
             rings.custom[0].center = "new-knob";
             store.update(rings);
             knobs.custom.erase(knobs.custom.begin());
             store.update(knobs);
         }},
    };
}

// A crash after every single change of every batch: the next start finds the whole old setup or the whole new one,
// never a note and never the defaults.
TEST(RingStoreCrash, ACrashAtAnyPointOfABatchLeavesTheOldOrTheNewSetupWhole) {
    const auto old = DataSet::using_("old-knob", "R-1");
    for (const auto& batch : batches()) {
        // How many changes the whole batch makes, start-up included, and what it ends with.
        int total = 0;
        DataSet expected;
        {
            testing::SimStore f;
            putOldSetup(f);
            auto store = f.open();
            batch.run(*store, f);
            store->flush();
            total = f.sim.fileSystem->changeCount();
            expected = {store->knobs(), store->rings()};
            ASSERT_NE(expected.knobs, old.knobs) << batch.name;
        }
        bool sawOld = false;
        bool sawNew = false;
        for (int crashAt = 0; crashAt <= total; ++crashAt) {
            const auto label = std::string(batch.name) + ", crash after change " + std::to_string(crashAt);
            testing::SimStore f;
            putOldSetup(f);
            f.sim.fileSystem->crashAfter(crashAt);
            {
                auto store = f.open();
                batch.run(*store, f);
                store->flush();
            }
            f.sim.fileSystem->clearFaults();

            const auto restarted = f.open();
            EXPECT_TRUE(restarted->recovery().empty()) << label << ": " << restarted->recovery().front();
            const bool isOld = restarted->knobs() == old.knobs && restarted->rings() == old.rings;
            const bool isNew = restarted->knobs() == expected.knobs && restarted->rings() == expected.rings;
            EXPECT_TRUE(isOld || isNew) << label;
            sawOld = sawOld || isOld;
            sawNew = sawNew || isNew;
            EXPECT_FALSE(f.file(SaveJournal::fileName)) << label;
        }
        EXPECT_TRUE(sawOld && sawNew) << batch.name;
    }
}

// Start-up recovers a damaged rings.json from its last good copy; a crash at any point of that, followed by a
// restart and one edit, still ends with the last good Rings and keeps the damaged file.
TEST(RingStoreCrash, ACrashWhileRecoveringNeverLosesTheLastGoodRings) {
    const auto good = DataSet::using_("old-knob", "R-1");
    const auto putDamaged = [&](testing::SimStore& f) {
        putOldSetup(f);
        f.put("rings.json", "{damaged");
    };
    int total = 0;
    {
        testing::SimStore f;
        putDamaged(f);
        f.open();
        total = f.sim.fileSystem->changeCount();
    }
    for (int crashAt = 0; crashAt <= total; ++crashAt) {
        const auto label = "crash after change " + std::to_string(crashAt);
        testing::SimStore f;
        putDamaged(f);
        f.sim.fileSystem->crashAfter(crashAt);
        EXPECT_EQ(f.open()->rings(), good.rings) << label;
        f.sim.fileSystem->clearFaults();
        f.sim.wallClock->set(1'700'000'000); // the same second: set-aside names must not collide

        auto store = f.open();
        EXPECT_EQ(store->rings(), good.rings) << label;
        auto edited = store->rings();
        edited.custom[0].name = "Edited";
        store->update(edited);
        store->flush();
        EXPECT_EQ(f.open()->rings(), edited) << label;
        EXPECT_EQ(f.content("rings.json.lastgood"), edited.toJson()) << label;
        EXPECT_EQ(f.file("rings-unreadable-1700000000.json"), "{damaged") << label;
    }
}

// A journal is replayed only when every file in it passes the checks a save passes. A damaged or foreign one would
// otherwise be written over the files and their last good copies: it is set aside with a note, and the files load
// as they are.
TEST(RingStoreCrash, AJournalThatFailsTheChecksIsSetAsideAndTheFilesLoadAsTheyAre) {
    const auto old = DataSet::using_("old-knob", "R-1");
    const auto fresh = DataSet::using_("new-knob", "R-2");
    const auto envelope = [](const json::Json& content) { return StoredEnvelope::encode(content); };
    const auto journal = [](const SaveJournal::Files& files) { return SaveJournal::encode(files); };
    struct Case {
        const char* name;
        std::string bytes;
        std::string reason;
    };
    const Case cases[] = {
        {"not a journal", "garbage", "it isn't valid JSON"},
        {"a journal of something else", R"({"files": {"rings.json": 7}})",
         "the value of “rings.json” isn't of the kind Orvane expects"},
        {"damaged Rings",
         journal({{"knobs.json", envelope(fresh.knobs.toJson())}, {"rings.json", "{damaged"}}),
         "its rings.json: it isn't valid JSON"},
        {"Rings without their Knobs",
         journal({{"rings.json", envelope(fresh.rings.toJson())}, {"settings.json", envelope(json::Json::object())}}),
         "its rings.json: Unknown Knob “new-knob”"},
        {"Knobs alone, without one the stored Rings use",
         journal({{"knobs.json", envelope(fresh.knobs.toJson())}, {"settings.json", envelope(json::Json::object())}}),
         "its knobs.json doesn't fit rings.json: Unknown Knob “old-knob”"},
        {"Knobs that fail their check",
         journal({{"knobs.json", envelope(DataSet::using_("volume", "R-2").knobs.toJson())},
                  {"rings.json", envelope(old.rings.toJson())}}),
         "its knobs.json: Custom Knob “Arrows” reuses a library ID"},
        {"newer settings",
         journal({{"rings.json", envelope(old.rings.toJson())},
                  {"settings.json", R"({"schemaVersion": 2, "content": {}})"}}),
         "its settings.json: Made by a newer Orvane (schema 2)"},
        {"a file that is not ours",
         journal({{"rings.json", envelope(old.rings.toJson())}, {"notes.txt", "hello"}}),
         "it holds “notes.txt”, which isn't an Orvane data file"},
    };
    for (const auto& c : cases) {
        testing::SimStore f;
        putOldSetup(f);
        f.put(SaveJournal::fileName, c.bytes);
        const auto before = f.names();

        const auto store = f.open();
        EXPECT_EQ(store->recovery(), std::vector<std::string>{"saving.journal couldn't be used (" + c.reason +
                                                              "). Orvane left your files as they were and kept the "
                                                              "journal as saving-unreadable-1700000000.json."})
            << c.name;
        EXPECT_EQ(store->knobs(), old.knobs) << c.name;
        EXPECT_EQ(store->rings(), old.rings) << c.name;
        EXPECT_EQ(f.content("rings.json.lastgood"), old.rings.toJson()) << c.name;
        EXPECT_EQ(f.content("knobs.json.lastgood"), old.knobs.toJson()) << c.name;
        EXPECT_EQ(f.file("saving-unreadable-1700000000.json"), c.bytes) << c.name;
        EXPECT_FALSE(f.file(SaveJournal::fileName)) << c.name;
        EXPECT_FALSE(f.file("notes.txt")) << c.name;

        // The next start finds nothing left to note.
        EXPECT_TRUE(f.open()->recovery().empty()) << c.name;
    }

    // A journal that passes is replayed: Rings checked against the Knobs on disk when it holds none.
    testing::SimStore f;
    putOldSetup(f);
    auto renamed = old.rings;
    renamed.custom[0].name = "Renamed";
    OrvaneSettings quiet;
    quiet.focusSounds = false;
    f.put(SaveJournal::fileName,
          journal({{"rings.json", envelope(renamed.toJson())}, {"settings.json", envelope(quiet.toJson())}}));
    const auto store = f.open();
    EXPECT_TRUE(store->recovery().empty());
    EXPECT_EQ(store->rings(), renamed);
    EXPECT_EQ(store->settings(), quiet);
    EXPECT_EQ(f.content("rings.json.lastgood"), renamed.toJson());
    EXPECT_FALSE(f.file(SaveJournal::fileName));
}

// A journal that cannot be set aside stays where it is, and no later save writes over it before it could be kept.
TEST(RingStoreCrash, AJournalThatCannotBeSetAsideIsNeverWrittenOver) {
    const auto old = DataSet::using_("old-knob", "R-1");
    testing::SimStore f;
    putOldSetup(f);
    f.put(SaveJournal::fileName, "garbage");
    f.sim.fileSystem->failCopies(f.folder / SaveJournal::fileName);
    const auto store = f.open();
    EXPECT_EQ(store->recovery(), std::vector<std::string>{"saving.journal couldn't be used (it isn't valid JSON). "
                                                          "Orvane left your files as they were; the journal stays "
                                                          "where it is, as it couldn't be set aside (Operation not "
                                                          "permitted)."});
    EXPECT_EQ(store->rings(), old.rings);

    // A save of two files needs the journal: it waits until the old one is kept.
    OrvaneSettings quiet;
    quiet.focusSounds = false;
    auto renamed = old.rings;
    renamed.custom[0].name = "Renamed";
    store->update(quiet);
    store->update(renamed);
    store->flush();
    f.sim.scheduler->runDue();
    EXPECT_EQ(f.file(SaveJournal::fileName), "garbage");
    EXPECT_EQ(store->unsaved().size(), 2u);
    f.sim.fileSystem->clearFaults();
    store->flush();
    f.sim.scheduler->runDue();
    EXPECT_EQ(f.file("saving-unreadable-1700000000.json"), "garbage");
    EXPECT_EQ(f.content("rings.json"), renamed.toJson());
    EXPECT_TRUE(store->unsaved().empty());
}

} // namespace
} // namespace orvane
