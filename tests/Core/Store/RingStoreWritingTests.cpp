#include "SimStore.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace orvane {
namespace {

class RingStoreWriting : public ::testing::Test, public testing::SimStore {};

const std::string kKeptNote = ". Your changes are kept until Orvane quits.";

KnobsFile volumeLevels(std::vector<double> levels) {
    KnobsFile knobs;
    knobs.levels["volume"] = std::move(levels);
    return knobs;
}

TEST_F(RingStoreWriting, ABurstIsWrittenOnceWithTheLatestBytes) {
    const auto store = open();
    auto first = ringsWithWork();
    store->update(first);
    sim.scheduler->advance(0.1);
    store->update(volumeLevels({10}));
    auto second = first;
    second.custom[0].name = "Play";
    store->update(second);
    sim.scheduler->advance(0.19);
    EXPECT_EQ(writes("rings.json"), 0);
    sim.scheduler->advance(0.01); // 0.3 s after the first change
    EXPECT_EQ(writes("rings.json"), 1);
    EXPECT_EQ(writes("knobs.json"), 1);
    EXPECT_EQ(writes("settings.json"), 0);
    EXPECT_EQ(content("rings.json"), second.toJson());
    EXPECT_EQ(file("rings.json.lastgood"), file("rings.json"));
    EXPECT_EQ(content("knobs.json"), volumeLevels({10}).toJson());
    EXPECT_FALSE(store->isWriteWaiting());

    // The envelope: sorted keys, content first, schema 1.
    const auto bytes = *file("knobs.json");
    EXPECT_LT(bytes.find("\"content\""), bytes.find("\"schemaVersion\": 1"));

    // The next change starts a new wait.
    store->update(first);
    EXPECT_TRUE(store->isWriteWaiting());
    sim.scheduler->advance(0.3);
    EXPECT_EQ(writes("rings.json"), 2);
    EXPECT_EQ(writes("knobs.json"), 1);
}

TEST_F(RingStoreWriting, FlushWritesAtOnceAndTheTaskThenWritesNothing) {
    const auto store = open();
    store->update(ringsWithWork());
    sim.scheduler->advance(0.1);
    store->flush();
    EXPECT_EQ(writes("rings.json"), 1);
    EXPECT_FALSE(store->isWriteWaiting());
    sim.scheduler->advance(1);
    EXPECT_EQ(writes("rings.json"), 1);
    store->flush(); // nothing pending
    EXPECT_EQ(writes("rings.json"), 1);
}

TEST_F(RingStoreWriting, AFailingFileIsNotedOnceRetriedWithEveryBatchAndItsNoteTakenBackOnceSaved) {
    const auto store = open();
    sim.fileSystem->failWrites(folder / "settings.json");
    sim.fileSystem->failWrites(folder / "rings.json");
    OrvaneSettings quiet;
    quiet.focusSounds = false;
    store->update(quiet);
    store->update(ringsWithWork());
    sim.scheduler->advance(0.3);
    const auto note = "Couldn't save rings.json, settings.json (No space left on device)" + kKeptNote;
    EXPECT_EQ(store->recovery(), std::vector<std::string>{note});
    EXPECT_EQ(store->unsaved(), (StoredFileWriter::Unsaved{{"rings.json", "No space left on device"},
                                                           {"settings.json", "No space left on device"}}));
    EXPECT_EQ(store->rings(), ringsWithWork()); // the values in memory stay
    EXPECT_EQ(store->settings(), quiet);

    // Failing again, with another file that now fails for its own reason: only that file is new to the user.
    sim.fileSystem->failWrites(folder / "knobs.json", "Read-only file system");
    store->update(volumeLevels({20}));
    sim.scheduler->advance(0.3);
    EXPECT_EQ(store->recovery(), (std::vector<std::string>{
                                     note, "Couldn't save knobs.json (Read-only file system)" + kKeptNote}));
    EXPECT_EQ(store->unsaved().size(), 3u);

    // The next change to any file takes the failed ones along; the notes go as their files are saved.
    sim.fileSystem->clearFaults();
    sim.fileSystem->failWrites(folder / "knobs.json", "Read-only file system");
    store->update(volumeLevels({30}));
    sim.scheduler->advance(0.3);
    EXPECT_EQ(content("rings.json"), ringsWithWork().toJson());
    EXPECT_EQ(content("settings.json"), quiet.toJson());
    EXPECT_EQ(store->recovery(),
              std::vector<std::string>{"Couldn't save knobs.json (Read-only file system)" + kKeptNote});
    sim.fileSystem->clearFaults();
    store->update(volumeLevels({40}));
    sim.scheduler->advance(0.3);
    EXPECT_EQ(content("knobs.json"), volumeLevels({40}).toJson());
    EXPECT_TRUE(store->recovery().empty());
    EXPECT_TRUE(store->unsaved().empty());

    // A dismissed note is not given again while its file keeps failing; the unsaved files stay known.
    sim.fileSystem->failWrites(folder / "rings.json");
    store->update(RingsFile{});
    sim.scheduler->advance(0.3);
    store->dismissRecovery();
    store->update(ringsWithWork());
    sim.scheduler->advance(0.3);
    EXPECT_TRUE(store->recovery().empty());
    EXPECT_EQ(store->unsaved().count("rings.json"), 1u);
}

TEST_F(RingStoreWriting, AFolderInAFilesPlaceIsNamedAndNeverReplaced) {
    sim.fileSystem->createDirectories(folder / "rings.json");
    const auto store = open();
    store->dismissRecovery();
    store->update(ringsWithWork());
    sim.scheduler->advance(0.3);
    store->update(RingsFile{});
    store->flush();
    sim.scheduler->runDue();
    EXPECT_EQ(store->recovery(), std::vector<std::string>{"Couldn't save rings.json (Is a folder)" + kKeptNote});
    EXPECT_FALSE(file("rings.json"));
}

TEST_F(RingStoreWriting, FlushRetriesFailedFilesButNeverAnOlderVersion) {
    const auto store = open();
    sim.fileSystem->failWrites(folder / "knobs.json.lastgood");
    store->update(volumeLevels({1}));
    sim.scheduler->advance(0.3);
    EXPECT_EQ(store->recovery(),
              std::vector<std::string>{"Couldn't save knobs.json (No space left on device)" + kKeptNote});
    sim.fileSystem->clearFaults();
    store->flush();
    EXPECT_EQ(content("knobs.json.lastgood"), volumeLevels({1}).toJson());

    // A failed version is dropped once a newer one is scheduled.
    sim.fileSystem->failWrites(folder / "rings.json");
    auto old = ringsWithWork();
    store->update(old);
    sim.scheduler->advance(0.3);
    sim.fileSystem->clearFaults();
    store->update(RingsFile{});
    store->flush();
    EXPECT_EQ(content("rings.json"), RingsFile{}.toJson());
    EXPECT_EQ(writes("rings.json"), 1);
}

TEST_F(RingStoreWriting, FlushWaitsForEarlierBatchesAndTakesBackWhatTheyFailed) {
    queue = std::make_shared<InlineSerialQueue>(RingStore::writerLabel, InlineSerialQueue::Mode::deferred);
    const auto store = open();
    sim.fileSystem->failWrites(folder / "rings.json");
    store->update(ringsWithWork());
    sim.scheduler->advance(0.3); // handed over, not yet written
    EXPECT_EQ(queue->pendingCount(), 1u);
    queue->runNext();
    sim.fileSystem->clearFaults();
    // The failure's note has not reached the main thread yet; flush still writes the file.
    std::vector<std::vector<std::string>> told;
    auto connection = store->observeRecovery([&](const std::vector<std::string>& notes) { told.push_back(notes); });
    store->flush();
    EXPECT_EQ(content("rings.json"), ringsWithWork().toJson());
    sim.scheduler->runDue();
    // In order: the failure, then the save that mended it.
    EXPECT_EQ(told, (std::vector<std::vector<std::string>>{
                        {"Couldn't save rings.json (No space left on device)" + kKeptNote}, {}}));
}

TEST_F(RingStoreWriting, AValueJsonCannotHoldIsReportedUntilANewerVersionIsSaved) {
    const auto store = open();
    store->update(volumeLevels({20}));
    sim.scheduler->advance(0.3);
    KnobsFile knobs;
    knobs.levels["tabs"] = {std::nan("")};
    // Encoded on the writer queue: the main thread hears of it with the batch's report.
    store->enqueue(RingStore::knobsFileName, knobs);
    EXPECT_TRUE(store->recovery().empty());
    sim.scheduler->advance(0.3);
    EXPECT_EQ(store->recovery(), std::vector<std::string>{"Couldn't save knobs.json" + kKeptNote});
    EXPECT_EQ(content("knobs.json"), volumeLevels({20}).toJson());

    // Another file saved meanwhile does not take the note back; a newer version of the file does.
    store->update(ringsWithWork());
    sim.scheduler->advance(0.3);
    EXPECT_EQ(store->unsaved(), (StoredFileWriter::Unsaved{{"knobs.json", ""}}));
    store->update(volumeLevels({30}));
    sim.scheduler->advance(0.3);
    EXPECT_EQ(content("knobs.json"), volumeLevels({30}).toJson());
    EXPECT_TRUE(store->recovery().empty());
    EXPECT_TRUE(store->unsaved().empty());
}

TEST_F(RingStoreWriting, NeitherTheDelayNorTheWriterKeepsTheStoreAlive) {
    queue = std::make_shared<InlineSerialQueue>(RingStore::writerLabel, InlineSerialQueue::Mode::deferred);
    auto store = open();
    std::weak_ptr<RingStore> weak = store;
    store->update(ringsWithWork());
    sim.scheduler->advance(0.3);
    store->update(volumeLevels({5}));
    sim.fileSystem->failWrites(folder / "rings.json");
    store.reset();
    EXPECT_TRUE(weak.expired());
    queue->drain(); // the handed-over batch is still written; its failure note goes nowhere
    sim.scheduler->advance(1);
    EXPECT_FALSE(file("rings.json"));
    EXPECT_FALSE(file("knobs.json")); // the waiting batch died with the store
}

TEST_F(RingStoreWriting, ObserversHearOnlyRealChanges) {
    const auto store = open();
    int rings = 0, settings = 0, custom = 0, recovery = 0;
    auto c1 = store->observeRings([&](const RingsFile&) { ++rings; });
    auto c2 = store->observeSettings([&](const OrvaneSettings&) { ++settings; });
    auto c3 = store->observeCustomRings([&](const std::vector<CompiledRing>&) { ++custom; });
    auto c4 = store->observeRecovery([&](const std::vector<std::string>&) { ++recovery; });

    store->setRings(store->rings());
    EXPECT_EQ(rings, 0);
    OrvaneSettings loud;
    loud.soundVolume = 7; // sanitized back to the current 1.0 the second time
    store->update(loud);
    EXPECT_EQ(settings, 1);
    sim.scheduler->advance(0.3);
    loud.soundVolume = 9;
    store->update(loud);
    EXPECT_EQ(settings, 1);
    EXPECT_FALSE(store->isWriteWaiting());

    store->update(ringsWithWork());
    EXPECT_EQ(rings, 1);
    EXPECT_EQ(custom, 1);
    store->compile();
    EXPECT_EQ(custom, 1);
    store->dismissRecovery();
    EXPECT_EQ(recovery, 0);
}

} // namespace
} // namespace orvane
