#include "Core/Store/OrvaneBackup.hpp"
#include "Core/Store/RingStore.hpp"
#include "Core/Store/RingStoreError.hpp"
#include "Core/Store/SaveJournal.hpp"
#include "Core/Store/StoredEnvelope.hpp"
#include "Platform/Linux/LinuxFileSystem.hpp"
#include "Platform/Sim/SimPreferences.hpp"
#include "TempFolder.hpp"
#include "Support/HelperProcess.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <grp.h>
#include <sys/stat.h>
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
    KeepResult keepCopy(const std::filesystem::path& from, const std::filesystem::path& to, Keeping keeping) override {
        change();
        return real_.keepCopy(from, to, keeping);
    }
    FileResult remove(const std::filesystem::path& path) override {
        change();
        return real_.remove(path);
    }
    bool exists(const std::filesystem::path& path) override { return real_.exists(path); }
    FileResult createDirectories(const std::filesystem::path& path) override { return real_.createDirectories(path); }
    FileResult removeFolder(const std::filesystem::path& path) override { return real_.removeFolder(path); }
    void removeLeftovers(const std::filesystem::path& folder, const std::vector<std::string>& names) override {
        real_.removeLeftovers(folder, names);
    }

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
        const pid_t child = testing::forkHelper([&] { change(folder, std::make_shared<DyingFileSystem>(killAt)); });
        ASSERT_GT(child, 0);
        const auto end = testing::waitForHelper(child);
        ASSERT_TRUE(end) << killAt;
        EXPECT_EQ(!end->exited, killAt < total) << killAt;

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
        const pid_t child = testing::forkHelper([&] {
            ManualClock clock;
            auto services = inlineServices(clock);
            const auto store = RingStore::open(folder, services);
            store->update(knobs);
            store->update(rings);
            store->update(settings);
            std::static_pointer_cast<ManualScheduler>(services.scheduler)->advance(RingStore::coalesceDelay);
            ::kill(::getpid(), SIGKILL);
        });
        ASSERT_GT(child, 0);
        const auto end = testing::waitForHelper(child);
        ASSERT_TRUE(end && !end->exited) << name;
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

CustomKnobDefinition arrowsKnob(const std::string& id) {
    return {id, "Arrows", "arrow.left.and.right", {123, {}}, {124, {}}, std::nullopt, std::nullopt,
            DetentSensitivity::medium};
}

// Knobs and the Rings that need them: the one Ring's centre is the Custom Knob `knobID`.
std::pair<KnobsFile, RingsFile> setupUsing(const std::string& knobID) {
    RingsFile rings;
    rings.custom.push_back(RingDefinition::blank("R-1", "Mine"));
    rings.custom[0].center = knobID;
    return {KnobsFile{{arrowsKnob(knobID)}, {{"volume", {10, 20}}}}, rings};
}

std::map<std::string, std::string> filesIn(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& name : entries(folder)) files[name] = readFile(folder / name);
    return files;
}

// The setup saved by the store itself, as an earlier run leaves it; returns the folder's files.
std::map<std::string, std::string> saveSetup(const std::filesystem::path& folder,
                                             const std::pair<KnobsFile, RingsFile>& setup) {
    ManualClock clock;
    const auto store = RingStore::open(folder, inlineServices(clock));
    store->update(setup.first, setup.second);
    store->flush();
    return filesIn(folder);
}

// Exports into a folder anyone may add to, where links wait under the names the user picks: the export replaces a
// link of the user's own and never writes where it points, and refuses one that another user planted.
TEST(RingStoreOnDisk, ExportsReplaceALinkInTheirPlaceAndNeverItsTarget) {
    testing::TempFolder temp;
    const auto shared = temp.path() / "tmp";
    const auto ssh = temp.path() / "home" / ".ssh";
    std::filesystem::create_directories(shared);
    std::filesystem::create_directories(ssh);
    std::filesystem::permissions(shared, std::filesystem::perms::all | std::filesystem::perms::sticky_bit);
    { std::ofstream(ssh / "authorized_keys") << "ssh-ed25519 AAAA mine\n"; }
    const auto setup = setupUsing("arrows");
    const auto linkTo = [&](const std::string& name, const std::filesystem::path& target) {
        std::filesystem::create_symlink(target, shared / name);
        return shared / name;
    };

    ManualClock clock;
    auto services = inlineServices(clock);
    const auto store = RingStore::open(temp.path() / "Orvane", services);
    store->update(setup.first, setup.second);

    const auto backup = linkTo("Orvane Backup.json", ssh / "authorized_keys");
    store->exportBackup(backup);
    EXPECT_FALSE(std::filesystem::is_symlink(backup));
    EXPECT_EQ(OrvaneBackup::fromJson(json::parse(readFile(backup))).knobs, setup.first);
    const auto pack = linkTo("Mine.orvanering", ssh / "planted");
    RingPack::make(setup.second.custom[0], setup.first).write(*services.fileSystem, pack);
    EXPECT_FALSE(std::filesystem::is_symlink(pack));
    EXPECT_EQ(RingPack::fromJson(json::parse(readFile(pack))).ring.id, "R-1");
    EXPECT_EQ(readFile(ssh / "authorized_keys"), "ssh-ed25519 AAAA mine\n");
    EXPECT_EQ(entries(ssh), std::set<std::string>{"authorized_keys"});
    // Both hold the user's setup, so both are private whatever the umask lets other files be.
    for (const auto& exported : {backup, pack}) {
        EXPECT_EQ(std::filesystem::status(exported).permissions(),
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
            << exported;
    }

    // Another user's link: the store as a program of another user sees the test's links, or, as root, a link
    // given to nobody.
    const auto planted = linkTo("Planted.json", ssh / "authorized_keys");
    const auto expectRefused = [&](const std::shared_ptr<RingStore>& exporter, const char* label) {
        try {
            exporter->exportBackup(planted);
            ADD_FAILURE() << label << ": the export went ahead";
        } catch (const FileError& error) {
            EXPECT_STREQ(error.what(), "“Planted.json” is a link that belongs to another user, so Orvane leaves it "
                                       "alone")
                << label;
        }
        EXPECT_TRUE(std::filesystem::is_symlink(planted)) << label;
        EXPECT_EQ(readFile(ssh / "authorized_keys"), "ssh-ed25519 AAAA mine\n") << label;
    };
    auto otherServices = services;
    otherServices.fileSystem = std::make_shared<LinuxFileSystem>(::geteuid() + 1);
    expectRefused(RingStore::open(temp.path() / "Other", otherServices), "the test's link, another's program");
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can give a link to another user; the refusal was checked with the user swapped";
    }
    ASSERT_EQ(::lchown(planted.c_str(), 65534, 65534), 0);
    expectRefused(store, "a link of nobody's");
}

// The user's rings.json linked into the user's dotfiles stays a link and the dotfile gets every save; a link that
// can't be saved through safely is replaced by the file, and a note says so, once.
TEST(RingStoreOnDisk, ADataFileLinkedIntoTheUsersDotfilesIsSavedThroughAndAnUnsafeOneReplacedWithANote) {
    testing::TempFolder temp;
    const auto folder = temp.path() / "config/Orvane";
    const auto dotfiles = temp.path() / "dotfiles";
    const auto open = temp.path() / "open to all";
    for (const auto& made : {folder, dotfiles, open}) std::filesystem::create_directories(made);
    std::filesystem::permissions(open, std::filesystem::perms::all);
    RingsFile rings;
    rings.custom.push_back(RingDefinition::blank("work", "Work"));
    ManualClock clock;
    const auto services = inlineServices(clock);
    const auto save = [&](RingStore& store, const RingsFile& value) {
        store.update(value);
        store.flush();
        std::static_pointer_cast<ManualScheduler>(services.scheduler)->runDue();
    };

    { std::ofstream(dotfiles / "rings.json") << StoredEnvelope::encode(RingsFile{}.toJson()); }
    std::filesystem::create_symlink(dotfiles / "rings.json", folder / "rings.json");
    {
        const auto store = RingStore::open(folder, services);
        save(*store, rings);
        EXPECT_TRUE(store->recovery().empty());
    }
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "rings.json"));
    EXPECT_EQ(StoredEnvelope::content(readFile(dotfiles / "rings.json")), rings.toJson());

    std::filesystem::remove(folder / "rings.json");
    std::filesystem::copy_file(dotfiles / "rings.json", open / "rings.json");
    std::filesystem::create_symlink(open / "rings.json", folder / "rings.json");
    const auto store = RingStore::open(folder, services);
    EXPECT_EQ(store->rings(), rings);
    save(*store, RingsFile{});
    const std::vector<std::string> note{"rings.json was a link to “" + (open / "rings.json").string() +
                                        "” that Orvane couldn't save through safely, so it is a file of its own "
                                        "now. The file the link named keeps the earlier version."};
    EXPECT_EQ(store->recovery(), note);
    EXPECT_FALSE(std::filesystem::is_symlink(folder / "rings.json"));
    EXPECT_EQ(StoredEnvelope::content(readFile(open / "rings.json")), rings.toJson());
    save(*store, rings);
    EXPECT_EQ(store->recovery(), note);
}

// knobs.json, rings.json or settings.json linked into the user's dotfiles, where the file is unusable (larger than a
// start reads, unreadable, or damaged) and the last good copy is fine: the file there gets its set-aside name beside
// it before the last good copy is written through the link over it, so nothing of it is lost, however large, and
// nothing is copied; the link stays. Run as a user who can be refused a read.
TEST(RingStoreOnDisk, AnUnusableFileALinkLeadsToIsKeptBesideItBeforeTheLastGoodCopyReplacesIt) {
    testing::TempFolder temp;
    KnobsFile knobs;
    knobs.levels["volume"] = {10, 20};
    RingsFile rings;
    rings.custom.push_back(RingDefinition::blank("work", "Work"));
    OrvaneSettings settings;
    settings.focusSounds = !settings.focusSounds;
    const std::map<std::string, std::string> lastGood{{"knobs.json", StoredEnvelope::encode(knobs.toJson())},
                                                      {"rings.json", StoredEnvelope::encode(rings.toJson())},
                                                      {"settings.json", StoredEnvelope::encode(settings.toJson())}};
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        std::string reason;
    };
    const std::uintmax_t large = 20 * 1024 * 1024;
    const Case cases[] = {
        {"too large", [&](const auto& file) { std::ofstream(file) << "x"; std::filesystem::resize_file(file, large); },
         "it's larger than 16 MB"},
        {"unreadable", [](const auto& file) { std::ofstream(file) << "mine"; ::chmod(file.c_str(), 0); },
         "it can't be read: Permission denied"},
        {"damaged", [](const auto& file) { std::ofstream(file) << "{damaged"; }, "it isn't valid JSON"},
    };
    const auto check = [&] {
        int number = 0;
        for (const auto& c : cases) {
            for (const auto& [name, bytes] : lastGood) {
                SCOPED_TRACE(std::string(c.name) + " " + name);
                const auto folder = temp.path() / ("Orvane" + std::to_string(++number));
                const auto dotfiles = temp.path() / ("dotfiles" + std::to_string(number));
                std::filesystem::create_directories(folder);
                std::filesystem::create_directories(dotfiles);
                const auto linked = dotfiles / ("orvane-" + name);
                c.make(linked);
                struct stat before {};
                ASSERT_EQ(::stat(linked.c_str(), &before), 0);
                std::filesystem::create_symlink(linked, folder / name);
                std::ofstream(folder / (name + ".lastgood")) << bytes;

                ManualClock clock;
                const auto store = RingStore::open(folder, inlineServices(clock));
                const auto keptAs = dotfiles / (std::filesystem::path(name).stem().string() + "-unreadable-1700000000.json");
                EXPECT_EQ(store->recovery(), std::vector<std::string>{name + " couldn't be used (" + c.reason +
                                                                      "). Orvane restored the last good copy and kept "
                                                                      "your file as " + keptAs.string() + "."});
                EXPECT_EQ(store->knobs(), name == "knobs.json" ? knobs : KnobsFile{});
                EXPECT_EQ(store->rings(), name == "rings.json" ? rings : RingsFile{});
                EXPECT_EQ(store->settings(), name == "settings.json" ? settings : OrvaneSettings{});
                EXPECT_TRUE(std::filesystem::is_symlink(folder / name));
                EXPECT_EQ(readFile(linked), bytes);
                EXPECT_EQ(entries(folder), (std::set<std::string>{name, name + ".lastgood"}));
                struct stat kept {};
                ASSERT_EQ(::stat(keptAs.c_str(), &kept), 0);
                EXPECT_EQ(kept.st_ino, before.st_ino);
                EXPECT_EQ(kept.st_size, before.st_size);
            }
        }
    };
    if (::geteuid() != 0) return check();
    // Root reads every file: the store runs as nobody, in a child, on files of theirs.
    constexpr uid_t user = 65534;
    ASSERT_EQ(::chown(temp.path().c_str(), user, user), 0);
    const pid_t child = testing::forkHelper([&] {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(user, user, user) != 0 || ::setresuid(user, user, user) != 0) {
            return 2;
        }
        check();
        return ::testing::Test::HasFailure() ? 1 : 0;
    });
    ASSERT_GT(child, 0);
    const auto end = testing::waitForHelper(child);
    EXPECT_TRUE(end && end->exited && end->code == 0) << "the store as another user failed, as above";
}

// rings.json is a link that saves are not written through, to an unusable file that can't be kept here: another
// user's (in the user's dotfiles), which is neither the user's to keep nor lost when the link goes, or the user's
// own 20 MB file in a folder others can write to. Nothing is copied into the data folder, the file stays where the
// link led, as it was, and the note says so; the link is replaced by the last good copy, or removed.
TEST(RingStoreOnDisk, AnUnusableFileALinkLeadsToThatCanNotBeKeptStaysWhereItIsAndTheNoteSaysSo) {
    constexpr uid_t nobody = 65534;
    const bool root = ::geteuid() == 0;
    testing::TempFolder temp;
    RingsFile work;
    work.custom.push_back(RingDefinition::blank("work", "Work"));
    const auto lastGood = StoredEnvelope::encode(work.toJson());
    struct Case {
        const char* name;
        const char* folder;                 // where the linked file is
        std::function<void(const std::filesystem::path&)> make;
        std::string reason;
        std::string whatBecameOfIt;
    };
    const Case cases[] = {
        {"another user's damaged file", "dotfiles",
         [](const auto& file) {
             std::ofstream(file) << "{theirs";
             ASSERT_EQ(::chown(file.c_str(), nobody, nobody), 0);
         },
         "it isn't valid JSON", "your file belongs to another user, so Orvane kept no copy and left it where the link led"},
        {"the user's 20 MB file", "open to all",
         [](const auto& file) {
             std::ofstream(file) << "x";
             std::filesystem::resize_file(file, 20 * 1024 * 1024);
         },
         "it's larger than 16 MB",
         "your file stays where the link led, as Orvane couldn't keep a copy of it (it's larger than 16 MB)"},
    };
    int number = 0;
    for (const auto& c : cases) {
        // Only root can give a file to another user.
        if (!root && std::string(c.name) == "another user's damaged file") continue;
        for (const bool withLastGood : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (withLastGood ? ", with a last good copy" : ", with none"));
            const auto run = temp.path() / std::to_string(++number);
            const auto folder = run / "Orvane";
            const auto elsewhere = run / c.folder;
            std::filesystem::create_directories(folder);
            std::filesystem::create_directories(elsewhere);
            std::filesystem::permissions(elsewhere, std::string(c.folder) == "open to all"
                                                        ? std::filesystem::perms::all
                                                        : std::filesystem::perms::owner_all);
            const auto linked = elsewhere / "rings.json";
            c.make(linked);
            struct stat before {};
            ASSERT_EQ(::stat(linked.c_str(), &before), 0);
            std::filesystem::create_symlink(linked, folder / "rings.json");
            if (withLastGood) std::ofstream(folder / "rings.json.lastgood") << lastGood;

            ManualClock clock;
            const auto store = RingStore::open(folder, inlineServices(clock));
            const auto link = "rings.json was a link to “" + linked.string() + "”";
            const auto note =
                "rings.json couldn't be used (" + c.reason + "). Orvane " +
                (withLastGood ? "restored the last good copy; " : "started from defaults; ") + c.whatBecameOfIt +
                ". " + link +
                (withLastGood ? " that Orvane couldn't save through safely, so it is a file of its own now. The file "
                                "the link named keeps the earlier version."
                              : "; Orvane removed the link and left the file it named as it was.");
            EXPECT_EQ(store->recovery(), std::vector<std::string>{note});
            EXPECT_EQ(store->rings(), withLastGood ? work : RingsFile{});
            const std::set<std::string> left =
                withLastGood ? std::set<std::string>{"rings.json", "rings.json.lastgood"} : std::set<std::string>{};
            EXPECT_EQ(entries(folder), left);
            if (withLastGood) {
                EXPECT_EQ(readFile(folder / "rings.json"), lastGood);
            }
            EXPECT_EQ(entries(elsewhere), std::set<std::string>{"rings.json"});
            struct stat after {};
            ASSERT_EQ(::stat(linked.c_str(), &after), 0);
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_size, before.st_size);
            EXPECT_EQ(after.st_uid, before.st_uid);
            EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        }
    }
    if (!root) GTEST_SKIP() << "another user's file was not tried: only root can give a file to another user";
}

// A data file that is a link leading to no file (a folder, /dev/null, or nothing, as into a dotfiles folder not
// mounted yet) is replaced by its last good copy at start, or leaves with nothing set aside; the note says where the
// link led, and saves go on as for any file.
TEST(RingStoreOnDisk, ALinkThatLeadsToNoFileIsReplacedAtStartWithANoteThatSaysWhere) {
    testing::TempFolder temp;
    const auto dotfiles = temp.path() / "dotfiles";
    std::filesystem::create_directories(dotfiles);
    RingsFile work;
    work.custom.push_back(RingDefinition::blank("work", "Work"));
    const auto lastGood = StoredEnvelope::encode(work.toJson());
    const auto toAFolder = "rings.json was a link to “" + dotfiles.string() + "”";
    const std::string heldNothing = "; your file held nothing Orvane could set aside.";
    const std::string replaced = ", which isn't a file Orvane can use, so it is a file of its own now.";
    struct Case {
        const char* name;
        std::filesystem::path target;
        bool lastGood;
        std::string note;
    };
    const Case cases[] = {
        {"a folder", dotfiles, true,
         "rings.json couldn't be used (it can't be read: Is a folder). Orvane restored the last good copy" +
             heldNothing + " " + toAFolder + replaced},
        {"/dev/null", "/dev/null", true,
         "rings.json couldn't be used (it can't be read: Not a regular file). Orvane restored the last good copy" +
             heldNothing + " rings.json was a link to “/dev/null”" + replaced},
        {"a folder, with no last good copy", dotfiles, false,
         "rings.json couldn't be used (it can't be read: Is a folder). Orvane started from defaults" + heldNothing +
             " " + toAFolder + "; Orvane removed the link."},
        {"nothing", dotfiles / "rings.json", true,
         "rings.json was missing. Orvane restored the last good copy. rings.json was a link to “" +
             (dotfiles / "rings.json").string() + "”, which doesn't exist, so it is a file of its own now."},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto folder = temp.path() / ("Orvane" + std::to_string(++number));
        std::filesystem::create_directories(folder);
        std::filesystem::create_symlink(c.target, folder / "rings.json");
        if (c.lastGood) std::ofstream(folder / "rings.json.lastgood") << lastGood;

        ManualClock clock;
        const auto services = inlineServices(clock);
        auto store = RingStore::open(folder, services);
        EXPECT_EQ(store->recovery(), std::vector<std::string>{c.note});
        EXPECT_EQ(store->rings(), c.lastGood ? work : RingsFile{});
        EXPECT_FALSE(std::filesystem::is_symlink(folder / "rings.json"));
        if (c.lastGood) {
            EXPECT_EQ(readFile(folder / "rings.json"), lastGood);
            EXPECT_EQ(entries(folder), (std::set<std::string>{"rings.json", "rings.json.lastgood"}));
        } else {
            EXPECT_TRUE(entries(folder).empty());
        }

        RingsFile rings;
        rings.custom.push_back(RingDefinition::blank("home", "Home"));
        store->update(rings);
        store->flush();
        std::static_pointer_cast<ManualScheduler>(services.scheduler)->runDue();
        EXPECT_TRUE(store->unsaved().empty());
        EXPECT_EQ(store->recovery(), std::vector<std::string>{c.note});
        EXPECT_EQ(StoredEnvelope::content(readFile(folder / "rings.json")), rings.toJson());
        store.reset();
        EXPECT_TRUE(RingStore::open(folder, services)->recovery().empty());
    }
}

// The user's rings.json given to another user, who can't be read, and its last good copy damaged: the copy is set
// aside at once and the file stays where it is, so saves wait. Given back to the user, the next save sets the file
// aside under a name of its own, though the copy took the first within the same second, and saves.
TEST(RingStoreOnDisk, AFileThatCouldNotBeSetAsideIsSetAsideUnderANameOfItsOwnOnceItCanBeAndSaved) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can give a file to another user and run the store as another user";
    }
    constexpr uid_t user = 65534; // nobody, as the one who runs the program
    testing::TempFolder temp;
    const auto folder = temp.path() / "Orvane";
    std::filesystem::create_directories(folder);
    { std::ofstream(folder / "rings.json") << "another user's"; }
    ::chmod((folder / "rings.json").c_str(), 0600);
    { std::ofstream(folder / "rings.json.lastgood") << "{damaged"; }
    for (const auto& mine : {temp.path(), folder, folder / "rings.json.lastgood"}) {
        ASSERT_EQ(::chown(mine.c_str(), user, user), 0) << mine;
    }
    int toParent[2];
    int toChild[2];
    ASSERT_EQ(::pipe(toParent), 0);
    ASSERT_EQ(::pipe(toChild), 0);
    RingsFile rings;
    rings.custom.push_back(RingDefinition::blank("work", "Work"));

    const pid_t child = testing::forkHelper([&] {
        ::close(toParent[0]);
        ::close(toChild[1]);
        if (::setgroups(0, nullptr) != 0 || ::setresgid(user, user, user) != 0 || ::setresuid(user, user, user) != 0) {
            ::_exit(2);
        }
        ManualClock clock;
        const auto services = inlineServices(clock);
        const auto store = RingStore::open(folder, services);
        const std::string loadNote =
            "rings.json couldn't be used (it can't be read: Permission denied), nor could its last good copy (it "
            "isn't valid JSON). Orvane started from defaults and kept the copy as rings-unreadable-1700000000.json; "
            "your file stays where it is, as it couldn't be set aside (Permission denied).";
        EXPECT_EQ(store->recovery(), std::vector<std::string>{loadNote});
        store->update(rings);
        store->flush();
        std::static_pointer_cast<ManualScheduler>(services.scheduler)->runDue();
        EXPECT_EQ(store->unsaved(), (StoredFileWriter::Unsaved{{"rings.json", "Permission denied"}}));

        char step = 0;
        if (::write(toParent[1], "g", 1) != 1 || ::read(toChild[0], &step, 1) != 1) ::_exit(3);
        auto more = rings;
        more.custom.push_back(RingDefinition::blank("home", "Home"));
        store->update(more);
        store->flush();
        std::static_pointer_cast<ManualScheduler>(services.scheduler)->runDue();
        EXPECT_TRUE(store->unsaved().empty());
        EXPECT_EQ(store->recovery(), std::vector<std::string>{loadNote});
        EXPECT_EQ(StoredEnvelope::content(readFile(folder / "rings.json")), more.toJson());
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    });
    ASSERT_GT(child, 0);
    // Only the child holds these ends now, so a child that dies is seen as the end of the pipe.
    ::close(toParent[1]);
    ::close(toChild[0]);
    char step = 0;
    ASSERT_EQ(::read(toParent[0], &step, 1), 1) << "the store as another user didn't get to its first save";
    EXPECT_EQ(readFile(folder / "rings.json"), "another user's");
    // Given back to the user, as a person would with chown.
    ASSERT_EQ(::chown((folder / "rings.json").c_str(), user, user), 0);
    ASSERT_EQ(::write(toChild[1], "g", 1), 1);
    const auto end = testing::waitForHelper(child);
    EXPECT_TRUE(end && end->exited && end->code == 0) << "the store as another user failed, as above";
    EXPECT_EQ(entries(folder), (std::set<std::string>{"rings.json", "rings.json.lastgood",
                                                      "rings-unreadable-1700000000.json",
                                                      "rings-unreadable-1700000000-2.json"}));
    EXPECT_EQ(readFile(folder / "rings-unreadable-1700000000.json"), "{damaged");
    EXPECT_EQ(readFile(folder / "rings-unreadable-1700000000-2.json"), "another user's");
    ::close(toParent[0]);
    ::close(toChild[1]);
}

// A backup whose Knobs, stored, would be larger than a start reads: the import is refused with a reason and
// nothing changes, on disk or in memory; a change that grows that large otherwise is not saved, so the next start
// still finds the user's Knobs.
TEST(RingStoreOnDisk, KnobsTooLargeToLoadAreNeverSaved) {
    testing::TempFolder temp;
    const auto folder = temp.path() / "Orvane";
    const auto setup = setupUsing("arrows");
    const auto before = saveSetup(folder, setup);

    // Many Custom Knobs, each with quick levels, so every check looks each one up. Written compactly, the backup
    // stays within what an import reads; stored, the Knobs do not.
    auto huge = setup.first;
    // The backup's text is made piece by piece: encoding it whole would take most of the test's time.
    const auto knobText = arrowsKnob("@").toJson().dump();
    const auto idAt = knobText.find("\"@\"");
    std::string custom = setup.first.custom[0].toJson().dump();
    std::string levels = R"("volume":[10,20])";
    while (huge.custom.size() < 42'000) {
        const auto id = "k" + std::to_string(huge.custom.size());
        huge.custom.push_back(arrowsKnob(id));
        huge.levels[id] = {1, 2, 3, 4, 5, 6, 7, 8};
        custom += "," + knobText.substr(0, idAt) + "\"" + id + "\"" + knobText.substr(idAt + 3);
        levels += ",\"" + id + "\":[1,2,3,4,5,6,7,8]";
    }
    const auto backupText = R"({"orvaneBackup":1,"settings":{},"rings":)" + setup.second.toJson().dump() +
                            R"(,"knobs":{"custom":[)" + custom + R"(],"levels":{)" + levels + "}}}";
    ASSERT_LE(backupText.size(), kMaxDataFileBytes);
    { std::ofstream(temp.path() / "Backup.json") << backupText; }

    ManualClock clock;
    auto services = inlineServices(clock);
    auto store = RingStore::open(folder, services);
    try {
        store->importBackup(temp.path() / "Backup.json");
        ADD_FAILURE() << "the backup was imported";
    } catch (const RingStoreError& error) {
        EXPECT_STREQ(error.what(), "knobs.json would be larger than 16 MB, more than Orvane can load");
    }
    EXPECT_EQ(store->knobs(), setup.first);
    store->flush();
    EXPECT_EQ(filesIn(folder), before);

    // Grown past the limit some other way, the Knobs stay unsaved with the reason, and the files as they were.
    store->update(huge);
    std::static_pointer_cast<ManualScheduler>(services.scheduler)->advance(RingStore::coalesceDelay);
    EXPECT_EQ(store->unsaved(), (StoredFileWriter::Unsaved{{"knobs.json", "it would be larger than 16 MB"}}));
    EXPECT_EQ(store->recovery(), std::vector<std::string>{"Couldn't save knobs.json (it would be larger than 16 MB). "
                                                          "Your changes are kept until Orvane quits."});
    EXPECT_EQ(filesIn(folder), before);
    store.reset();
    store = RingStore::open(folder, services);
    EXPECT_TRUE(store->recovery().empty());
    EXPECT_EQ(std::pair(store->knobs(), store->rings()), setup);
}

// A journal left by a save cut off is replayed only when the files it holds fit the ones it does not: Knobs that
// lack what the stored Rings use are set aside with the journal, and the user's Knobs and Rings load as they were.
TEST(RingStoreOnDisk, AJournalWhoseKnobsTheStoredRingsDoNotFitIsSetAside) {
    testing::TempFolder temp;
    const auto folder = temp.path() / "Orvane";
    const auto setup = setupUsing("arrows");
    auto before = saveSetup(folder, setup);
    const auto journal = SaveJournal::encode({{"knobs.json", StoredEnvelope::encode(KnobsFile{}.toJson())}});
    { std::ofstream(folder / "saving.journal") << journal; }

    ManualClock clock;
    const auto services = inlineServices(clock);
    EXPECT_EQ(RingStore::open(folder, services)->recovery(),
              std::vector<std::string>{"saving.journal couldn't be used (its knobs.json doesn't fit rings.json: "
                                       "Unknown Knob “arrows”). Orvane left your files as they were and kept the "
                                       "journal as saving-unreadable-1700000000.json."});
    before["saving-unreadable-1700000000.json"] = journal;
    EXPECT_EQ(filesIn(folder), before);
    const auto store = RingStore::open(folder, services);
    EXPECT_TRUE(store->recovery().empty());
    EXPECT_EQ(std::pair(store->knobs(), store->rings()), setup);
    EXPECT_EQ(store->customRings().size(), 1u);

    // Knobs that still fit the stored Rings are replayed.
    auto more = setup.first;
    more.custom.push_back(arrowsKnob("more"));
    const auto moreJournal = SaveJournal::encode({{"knobs.json", StoredEnvelope::encode(more.toJson())}});
    { std::ofstream(folder / "saving.journal") << moreJournal; }
    const auto replayed = RingStore::open(folder, services);
    EXPECT_TRUE(replayed->recovery().empty());
    EXPECT_EQ(replayed->knobs(), more);
    EXPECT_EQ(readFile(folder / "knobs.json.lastgood"), StoredEnvelope::encode(more.toJson()));
    EXPECT_FALSE(std::filesystem::exists(folder / "saving.journal"));
}

// A Rings file and its last good copy both unusable: one note names both, both are set aside, and a later start
// (after a save of the settings alone) has nothing to say.
TEST(RingStoreOnDisk, AFileAndItsLastGoodCopyBothUnusableGiveOneNote) {
    testing::TempFolder temp;
    const auto folder = temp.path() / "Orvane";
    std::filesystem::create_directories(folder);
    { std::ofstream(folder / "rings.json") << "{damaged"; }
    { std::ofstream(folder / "rings.json.lastgood") << R"({"schemaVersion": 9, "content": {}})"; }

    ManualClock clock;
    const auto services = inlineServices(clock);
    auto store = RingStore::open(folder, services);
    EXPECT_EQ(store->recovery(),
              std::vector<std::string>{"rings.json couldn't be used (it isn't valid JSON), nor could its last good "
                                       "copy (Made by a newer Orvane (schema 9)). Orvane started from defaults and "
                                       "kept your file as rings-unreadable-1700000000.json and the copy as "
                                       "rings-unreadable-1700000000-2.json."});
    EXPECT_EQ(store->rings(), RingsFile{});
    auto settings = store->settings();
    settings.focusSounds = !settings.focusSounds;
    store->update(settings);
    store->flush();
    EXPECT_EQ(entries(folder), (std::set<std::string>{"rings-unreadable-1700000000.json",
                                                      "rings-unreadable-1700000000-2.json", "settings.json",
                                                      "settings.json.lastgood"}));
    EXPECT_EQ(readFile(folder / "rings-unreadable-1700000000.json"), "{damaged");
    EXPECT_EQ(readFile(folder / "rings-unreadable-1700000000-2.json"), R"({"schemaVersion": 9, "content": {}})");

    store.reset();
    store = RingStore::open(folder, services);
    EXPECT_TRUE(store->recovery().empty());
    EXPECT_EQ(store->settings(), settings);
}

} // namespace
} // namespace orvane::linux_platform
