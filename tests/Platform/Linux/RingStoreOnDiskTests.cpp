#include "Core/Store/RingStore.hpp"
#include "Core/Store/StoredEnvelope.hpp"
#include "Platform/Linux/LinuxFileSystem.hpp"
#include "Platform/Sim/SimPreferences.hpp"
#include "TempFolder.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace orvane::linux_platform {
namespace {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::set<std::string> entries(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

// The store on the real file system, its writes on a real writer thread.
TEST(RingStoreOnDisk, SavesReloadsAndRecoversInARealFolder) {
    testing::TempFolder temp;
    const auto folder = temp.path() / "config" / "Orvane";
    ManualClock clock;
    auto scheduler = std::make_shared<ManualScheduler>(clock);
    const RingStore::Services services{std::make_shared<LinuxFileSystem>(), std::make_shared<ManualWallClock>(),
                                       scheduler, std::make_shared<ThreadSerialQueue>(RingStore::writerLabel)};
    RingsFile rings;
    rings.custom.push_back(RingDefinition::blank("work", "Work"));
    {
        const auto store = RingStore::open(folder, services);
        EXPECT_TRUE(std::filesystem::is_directory(folder));
        store->update(rings);
        store->update(RingsFile{});
        store->update(rings);
        scheduler->advance(0.3);
        store->flush();
        scheduler->runDue();
        EXPECT_TRUE(store->recovery().empty());
    }
    EXPECT_EQ(entries(folder), (std::set<std::string>{"rings.json", "rings.json.lastgood"}));
    EXPECT_EQ(StoredEnvelope::content(readFile(folder / "rings.json")), rings.toJson());
    EXPECT_EQ(readFile(folder / "rings.json.lastgood"), readFile(folder / "rings.json"));

    // A damaged file is set aside on disk and the last good copy put back in its place.
    { std::ofstream(folder / "rings.json") << "{\"schemaVersion\": 1, \"content\": "; }
    const auto store = RingStore::open(folder, services);
    EXPECT_EQ(store->rings(), rings);
    ASSERT_EQ(store->recovery().size(), 1u);
    EXPECT_EQ(entries(folder), (std::set<std::string>{"rings.json", "rings.json.lastgood",
                                                      "rings-unreadable-1700000000.json"}));
    EXPECT_EQ(readFile(folder / "rings-unreadable-1700000000.json"), "{\"schemaVersion\": 1, \"content\": ");
    EXPECT_EQ(readFile(folder / "rings.json"), readFile(folder / "rings.json.lastgood"));
}

// The real file system, with the process killed just before change number `killAt` (counting from 0); without
// it, only counts the changes.
class DyingFileSystem final : public FileSystem {
public:
    explicit DyingFileSystem(std::optional<int> killAt) : killAt_(killAt) {}
    int changes() const { return changes_; }

    FileRead read(const std::filesystem::path& path) override { return real_.read(path); }
    FileRead readPrefix(const std::filesystem::path& path, std::size_t limit) override {
        return real_.readPrefix(path, limit);
    }
    bool isRegularFile(const std::filesystem::path& path) override { return real_.isRegularFile(path); }
    FileResult writeAtomically(const std::filesystem::path& path, std::string_view data,
                               Access access = Access::privateToUser) override {
        change();
        return real_.writeAtomically(path, data, access);
    }
    FileResult keepCopy(const std::filesystem::path& from, const std::filesystem::path& to) override {
        change();
        return real_.keepCopy(from, to);
    }
    FileResult remove(const std::filesystem::path& path) override {
        change();
        return real_.remove(path);
    }
    bool exists(const std::filesystem::path& path) override { return real_.exists(path); }
    FileResult createDirectories(const std::filesystem::path& path) override { return real_.createDirectories(path); }
    FileResult removeFolder(const std::filesystem::path& path) override { return real_.removeFolder(path); }
    void removeLeftovers(const std::filesystem::path& folder) override { real_.removeLeftovers(folder); }

private:
    void change() {
        if (killAt_ && changes_ == *killAt_) ::kill(::getpid(), SIGKILL);
        ++changes_;
    }

    LinuxFileSystem real_;
    std::optional<int> killAt_;
    int changes_ = 0;
};

// A child process killed at every change of an editor-style batch (add a Knob, repoint the Ring, remove the old
// Knob) on the real file system: the next start always finds one whole setup and never the defaults.
TEST(RingStoreOnDisk, AKilledSaveLeavesOneWholeSetup) {
    const auto knob = [](const std::string& id) {
        return CustomKnobDefinition{id, "Arrows", "arrow.left.and.right", {123, {}}, {124, {}}, std::nullopt,
                                    std::nullopt, DetentSensitivity::medium};
    };
    const auto setup = [&](const std::string& knobID) {
        RingsFile rings;
        rings.custom.push_back(RingDefinition::blank("R-1", "Mine"));
        rings.custom[0].center = knobID;
        return std::pair{KnobsFile{{knob(knobID)}, {}}, rings};
    };
    const auto oldSetup = setup("old");
    const auto newSetup = setup("new");

    // Opens the store in `folder` and makes the change, on the calling thread.
    const auto change = [&](const std::filesystem::path& folder, std::shared_ptr<FileSystem> files) {
        ManualClock clock;
        auto scheduler = std::make_shared<ManualScheduler>(clock);
        const auto store = RingStore::open(folder, {files, std::make_shared<ManualWallClock>(), scheduler,
                                                    std::make_shared<InlineSerialQueue>(RingStore::writerLabel)});
        auto knobs = store->knobs();
        knobs.custom.push_back(knob("new"));
        store->update(knobs);
        auto rings = store->rings();
        rings.custom[0].center = "new";
        store->update(rings);
        knobs.custom.erase(knobs.custom.begin());
        store->update(knobs);
        store->flush();
    };
    const auto putOld = [&](const std::filesystem::path& folder) {
        LinuxFileSystem fs;
        fs.createDirectories(folder);
        for (const auto* suffix : {"", ".lastgood"}) {
            fs.writeAtomically(folder / (std::string("knobs.json") + suffix),
                               StoredEnvelope::encode(oldSetup.first.toJson()));
            fs.writeAtomically(folder / (std::string("rings.json") + suffix),
                               StoredEnvelope::encode(oldSetup.second.toJson()));
        }
    };

    testing::TempFolder temp;
    auto counting = std::make_shared<DyingFileSystem>(std::nullopt);
    putOld(temp.path() / "count");
    change(temp.path() / "count", counting);
    const int total = counting->changes();
    ASSERT_GT(total, 4);

    for (int killAt = 0; killAt <= total; ++killAt) {
        const auto folder = temp.path() / std::to_string(killAt);
        putOld(folder);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            change(folder, std::make_shared<DyingFileSystem>(killAt));
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_EQ(WIFSIGNALED(status), killAt < total) << killAt;

        ManualClock clock;
        const auto store =
            RingStore::open(folder, {std::make_shared<LinuxFileSystem>(), std::make_shared<ManualWallClock>(),
                                     std::make_shared<ManualScheduler>(clock),
                                     std::make_shared<InlineSerialQueue>(RingStore::writerLabel)});
        EXPECT_TRUE(store->recovery().empty()) << killAt;
        const auto loaded = std::pair{store->knobs(), store->rings()};
        EXPECT_TRUE(loaded == oldSetup || loaded == newSetup) << killAt;
        if (killAt == total) {
            EXPECT_EQ(loaded, newSetup);
        }
    }
}

RingStore::Services inlineServices(ManualClock& clock) {
    return {std::make_shared<LinuxFileSystem>(), std::make_shared<ManualWallClock>(),
            std::make_shared<ManualScheduler>(clock), std::make_shared<InlineSerialQueue>(RingStore::writerLabel)};
}

// The program killed after its changes reached the disk, then one data file deleted: the next start puts it back
// from its last good copy and says so; neither the defaults nor the old preferences take its place, now or at the
// next save.
TEST(RingStoreOnDisk, AFileDeletedAfterAKillComesBackFromItsLastGoodCopy) {
    KnobsFile knobs;
    knobs.levels["volume"] = {10, 20};
    RingsFile rings;
    rings.custom.push_back(RingDefinition::blank("work", "Work"));
    OrvaneSettings settings;
    settings.focusSounds = false;
    auto preferences = std::make_shared<sim::SimPreferences>();
    preferences->set("orvane.focusSounds", true);

    for (const std::string name : {"knobs.json", "rings.json", "settings.json"}) {
        testing::TempFolder temp;
        const auto folder = temp.path() / "Orvane";
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ManualClock clock;
            auto services = inlineServices(clock);
            const auto store = RingStore::open(folder, services);
            store->update(knobs);
            store->update(rings);
            store->update(settings);
            std::static_pointer_cast<ManualScheduler>(services.scheduler)->advance(RingStore::coalesceDelay);
            ::kill(::getpid(), SIGKILL);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << name;
        const auto lastGood = readFile(folder / (name + ".lastgood"));
        ASSERT_FALSE(lastGood.empty()) << name;
        std::filesystem::remove(folder / name);

        ManualClock clock;
        auto services = inlineServices(clock);
        const auto store = RingStore::open(folder, services, preferences);
        EXPECT_EQ(store->recovery(), std::vector<std::string>{name + " was missing. Orvane restored the last good copy."});
        EXPECT_EQ(store->knobs(), knobs) << name;
        EXPECT_EQ(store->rings(), rings) << name;
        EXPECT_EQ(store->settings(), settings) << name;
        EXPECT_EQ(readFile(folder / name), lastGood) << name;
        store->flush();
        EXPECT_EQ(readFile(folder / (name + ".lastgood")), lastGood) << name;
        EXPECT_TRUE(RingStore::open(folder, services, preferences)->recovery().empty()) << name;
    }
}

// A folder where a data file belongs: the notes name it as a folder, the save that cannot replace it is told
// once however often it is retried, and once the folder is gone the kept change is saved and its note taken back.
TEST(RingStoreOnDisk, AFolderInAFilesPlaceIsToldOnceAndTheChangeKeptUntilItCanBeSaved) {
    testing::TempFolder temp;
    const auto folder = temp.path() / "Orvane";
    std::filesystem::create_directories(folder / "settings.json");
    ManualClock clock;
    auto services = inlineServices(clock);
    auto& scheduler = static_cast<ManualScheduler&>(*services.scheduler);
    const auto store = RingStore::open(folder, services);
    const std::string loadNote = "settings.json couldn't be used (it can't be read: Is a folder). Orvane started "
                                 "from defaults; your file stays where it is, as it couldn't be set aside (Is a "
                                 "folder).";
    EXPECT_EQ(store->recovery(), std::vector<std::string>{loadNote});

    auto settings = store->settings();
    for (const bool on : {false, true, false}) {
        settings.focusSounds = on;
        store->update(settings);
        scheduler.advance(RingStore::coalesceDelay);
    }
    const std::string saveNote = "Couldn't save settings.json (Is a folder). Your changes are kept until Orvane quits.";
    EXPECT_EQ(store->recovery(), (std::vector<std::string>{loadNote, saveNote}));
    EXPECT_EQ(store->unsaved(), (StoredFileWriter::Unsaved{{"settings.json", "Is a folder"}}));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "settings.json"));

    std::filesystem::remove(folder / "settings.json");
    store->update(RingsFile{});
    scheduler.advance(RingStore::coalesceDelay);
    EXPECT_EQ(store->recovery(), std::vector<std::string>{loadNote});
    EXPECT_TRUE(store->unsaved().empty());
    EXPECT_EQ(StoredEnvelope::content(readFile(folder / "settings.json")), settings.toJson());
}

} // namespace
} // namespace orvane::linux_platform
