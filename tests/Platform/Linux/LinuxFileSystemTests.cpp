#include "Base/Support/Log.hpp"
#include "Platform/Linux/LinuxFileSystem.hpp"
#include "TempFolder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace orvane::linux_platform {
namespace {

int entryCount(const std::filesystem::path& folder) {
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++entries;
    return entries;
}

TEST(LinuxFileSystem, AtomicWriteReplacesTheFileAndLeavesNoTemporaryBehind) {
    testing::TempFolder temp;
    LinuxFileSystem fs;
    const auto folder = temp.path() / "Orvane";
    const auto file = folder / "rings.json";
    ASSERT_TRUE(fs.createDirectories(folder).ok());
    EXPECT_EQ(fs.read(file).status, FileRead::Status::notFound);
    ASSERT_TRUE(fs.writeAtomically(file, "first").ok());
    ASSERT_TRUE(fs.writeAtomically(file, "second, longer").ok());
    const auto read = fs.read(file);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.data, "second, longer");
    EXPECT_EQ(entryCount(folder), 1);
}

TEST(LinuxFileSystem, PrefixReadStopsAtTheLimitAndOnlyRegularFilesCount) {
    testing::TempFolder temp;
    LinuxFileSystem fs;
    const auto file = temp.path() / "big.orvanering";
    const std::string bytes(200000, 'x');
    ASSERT_TRUE(fs.writeAtomically(file, bytes).ok());
    EXPECT_EQ(fs.readPrefix(file, 70001).data.size(), 70001u);
    EXPECT_EQ(fs.readPrefix(file, 300000).data, bytes);
    EXPECT_TRUE(fs.isRegularFile(file));
    EXPECT_FALSE(fs.isRegularFile(temp.path()));
    EXPECT_FALSE(fs.isRegularFile(temp.path() / "missing"));
    EXPECT_FALSE(fs.isRegularFile("/dev/null"));
}

TEST(LinuxFileSystem, UnreadableFileIsNotMissing) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads files regardless of their permissions";
    testing::TempFolder temp;
    LinuxFileSystem fs;
    const auto file = temp.path() / "knobs.json";
    ASSERT_TRUE(fs.writeAtomically(file, "{}").ok());
    std::filesystem::permissions(file, std::filesystem::perms::none);
    const auto read = fs.read(file);
    EXPECT_EQ(read.status, FileRead::Status::unreadable);
    EXPECT_FALSE(read.error.empty());
}

TEST(LinuxFileSystem, FolderInPlaceOfAFileIsUnreadable) {
    testing::TempFolder temp;
    LinuxFileSystem fs;
    ASSERT_TRUE(fs.createDirectories(temp.path() / "settings.json").ok());
    EXPECT_EQ(fs.read(temp.path() / "settings.json").status, FileRead::Status::unreadable);
}

TEST(LinuxFileSystem, WriteIntoAMissingFolderFailsWithAReason) {
    testing::TempFolder temp;
    LinuxFileSystem fs;
    const auto result = fs.writeAtomically(temp.path() / "absent" / "rings.json", "{}");
    EXPECT_FALSE(result.ok());
    EXPECT_FALSE(result.error.empty());
}

// What is kept aside holds the bytes the user's entry held, as a file of the user's own: never a second name for what
// a link leads to nor for another user's file. An entry whose going loses nothing has nothing to keep, and what a
// link leads to but can't be copied stays there: another user's file is never copied. A folder can't be kept, and
// nothing is ever replaced.
TEST(LinuxFileSystem, AKeptCopyHoldsTheBytesOfARegularFileAndNothingElse) {
    testing::TempFolder temp;
    LinuxFileSystem fs;
    const auto folder = temp.path() / "Orvane";
    const auto dotfiles = temp.path() / "dotfiles";
    ASSERT_TRUE(fs.createDirectories(folder).ok());
    ASSERT_TRUE(fs.createDirectories(dotfiles).ok());
    ASSERT_EQ(::mkfifo((dotfiles / "pipe").c_str(), 0600), 0);
    { std::ofstream(dotfiles / "big.json"); }
    std::filesystem::resize_file(dotfiles / "big.json", kMaxDataFileBytes + 1);

    using Status = KeepResult::Status;
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make; // puts the entry at the path
        Status status;
        std::string error;
        std::filesystem::path source; // the file whose bytes are kept, when any
    };
    const auto linkTo = [](std::filesystem::path target) {
        return [target](const std::filesystem::path& at) { std::filesystem::create_symlink(target, at); };
    };
    const Case cases[] = {
        {"the user's file", [](const auto& at) { std::ofstream(at) << "mine"; }, Status::kept, "", {}},
        {"a link to the user's dotfile", linkTo(dotfiles / "rings.json"), Status::kept, "", dotfiles / "rings.json"},
        {"a link to a pipe", linkTo(dotfiles / "pipe"), Status::nothingToKeep, "", {}},
        {"a link to a folder", linkTo(dotfiles), Status::nothingToKeep, "", {}},
        {"a link to /dev/null", linkTo("/dev/null"), Status::nothingToKeep, "", {}},
        {"a dangling link", linkTo(dotfiles / "gone.json"), Status::nothingToKeep, "", {}},
        {"a link to a file larger than a read takes", linkTo(dotfiles / "big.json"), Status::leftBehindLink,
         "it's larger than 16 MB", {}},
        {"a pipe", [](const auto& at) { ::mkfifo(at.c_str(), 0600); }, Status::nothingToKeep, "", {}},
        {"a folder", [](const auto& at) { std::filesystem::create_directory(at); }, Status::failed, "Is a folder", {}},
        {"nothing", [](const auto&) {}, Status::failed, "No such file or directory", {}},
    };
    const auto from = folder / "rings.json";
    const auto to = folder / "rings-unreadable-1700000000.json";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(from);
        std::filesystem::remove(to);
        ASSERT_TRUE(fs.writeAtomically(dotfiles / "rings.json", "linked").ok());
        c.make(from);

        const auto kept = fs.keepCopy(from, to, FileSystem::Keeping::mayMove);
        EXPECT_EQ(kept.status, c.status);
        EXPECT_EQ(kept.error, c.error);
        if (c.status != Status::kept) {
            EXPECT_FALSE(fs.exists(to));
            continue;
        }
        EXPECT_FALSE(std::filesystem::is_symlink(to));
        EXPECT_EQ(fs.read(to).data, fs.read(from).data);
        if (!c.source.empty()) {
            // Changed where it lives, the file the link leads to is not changed in what was kept.
            std::ofstream(c.source, std::ios::trunc) << "changed";
            EXPECT_EQ(fs.read(to).data, "linked");
        }
        // Never replaces: not what was kept, nor anything else at that name.
        EXPECT_EQ(fs.keepCopy(from, to, FileSystem::Keeping::mayMove).error, "File exists");
    }

    // To a program of someone else's, the user's files are another user's.
    LinuxFileSystem someoneElse(::geteuid() + 1);
    // Behind a link, another user's file is not the user's to keep, readable or not, large or small: nothing of it
    // is read or copied, and the link's going loses nothing of it.
    for (const mode_t mode : {0644, 0}) {
        SCOPED_TRACE(mode);
        for (const auto& theirs : {dotfiles / "rings.json", dotfiles / "big.json"}) {
            std::filesystem::remove(from);
            std::filesystem::create_symlink(theirs, from);
            ASSERT_EQ(::chmod(theirs.c_str(), mode), 0);
            const auto kept = someoneElse.keepCopy(from, to, FileSystem::Keeping::mayMove);
            EXPECT_EQ(kept.status, Status::othersFile) << theirs;
            EXPECT_EQ(kept.error, "");
            EXPECT_FALSE(fs.exists(to));
            ASSERT_EQ(::chmod(theirs.c_str(), 0644), 0);
        }
    }

    // A file of another user's in the folder is copied, so what is kept is never their live file.
    std::filesystem::remove(from);
    ASSERT_TRUE(fs.writeAtomically(from, "theirs").ok());
    ASSERT_TRUE(someoneElse.keepCopy(from, to, FileSystem::Keeping::mayMove).ok());
    std::ofstream(from, std::ios::trunc) << "changed";
    EXPECT_EQ(fs.read(to).data, "theirs");
    EXPECT_TRUE(fs.remove(to).ok());
    EXPECT_FALSE(fs.exists(to));
}

// Where the user's own file can get no second name (here it has all its file system allows), it is renamed whole,
// whatever its size and without a byte copied, when it may leave its place; when a link leads to it, it stays, and
// a copy of it is made only within the bound, else the failure says why. Another user's is copied within the bound.
TEST(LinuxFileSystem, AFileWithoutASecondNameIsMovedOrCopiedWithinTheBound) {
    testing::TempFolder temp;
    LinuxFileSystem fs;
    const auto folder = temp.path() / "Orvane";
    const auto names = temp.path() / "names";
    ASSERT_TRUE(fs.createDirectories(folder).ok());
    ASSERT_TRUE(fs.createDirectories(names).ok());
    const auto file = folder / "rings.json";
    { std::ofstream(file) << "small"; }
    // Every name the file system allows, so a further one is refused (EMLINK).
    bool full = false;
    for (int n = 0; n < 100000 && !full; ++n) {
        if (::link(file.c_str(), (names / std::to_string(n)).c_str()) != 0) full = errno == EMLINK;
    }
    if (!full) GTEST_SKIP() << "this file system has no limit on a file's names";

    const auto copied = folder / "rings-unreadable-1700000000.json";
    ASSERT_TRUE(fs.keepCopy(file, copied, FileSystem::Keeping::inPlace).ok());
    EXPECT_EQ(fs.read(file).data, "small");
    EXPECT_EQ(fs.read(copied).data, "small");

    std::filesystem::resize_file(file, std::uintmax_t(1) << 30); // sparse: no block of it is written
    const auto aside = folder / "rings-unreadable-1700000000-2.json";
    const auto inPlace = fs.keepCopy(file, aside, FileSystem::Keeping::inPlace);
    EXPECT_EQ(inPlace.status, KeepResult::Status::failed);
    EXPECT_EQ(inPlace.error, "it's larger than 16 MB");
    EXPECT_FALSE(fs.exists(aside));

    struct stat before {}, after {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    ASSERT_TRUE(fs.keepCopy(file, aside, FileSystem::Keeping::mayMove).ok());
    EXPECT_FALSE(fs.exists(file));
    ASSERT_EQ(::stat(aside.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was copied, not moved";
    EXPECT_EQ(after.st_size, std::int64_t(1) << 30);
    // Moved, it still never replaces what has the name.
    ASSERT_EQ(::rename(aside.c_str(), file.c_str()), 0);
    ASSERT_TRUE(fs.writeAtomically(aside, "taken").ok());
    EXPECT_EQ(fs.keepCopy(file, aside, FileSystem::Keeping::mayMove).error, "File exists");
    EXPECT_EQ(fs.read(aside).data, "taken");
    EXPECT_TRUE(fs.exists(file));
}

TEST(LinuxFileSystem, PipesAndDevicesAreUnreadableInsteadOfBlocking) {
    testing::TempFolder temp;
    LinuxFileSystem fs;
    const auto fifo = temp.path() / "rings.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(fs.read(fifo).status, FileRead::Status::unreadable);
    EXPECT_EQ(fs.readAtMost(fifo, 10).status, FileRead::Status::unreadable);
    EXPECT_EQ(fs.read("/dev/zero").status, FileRead::Status::unreadable);
    std::filesystem::create_symlink("/dev/zero", temp.path() / "knobs.json");
    EXPECT_EQ(fs.readAtMost(temp.path() / "knobs.json", kMaxDataFileBytes).status, FileRead::Status::unreadable);
}

TEST(LinuxFileSystem, ReadAtMostRefusesALargerFileWithoutItsBytes) {
    testing::TempFolder temp;
    LinuxFileSystem fs;
    const auto file = temp.path() / "rings.json";
    ASSERT_TRUE(fs.writeAtomically(file, std::string(100, 'x')).ok());
    EXPECT_EQ(fs.readAtMost(file, 100).data.size(), 100u);
    const auto over = fs.readAtMost(file, 99);
    EXPECT_EQ(over.status, FileRead::Status::tooLarge);
    EXPECT_TRUE(over.data.empty());
}

// A link in the file's place, planted or not, is replaced by the file; whatever it points to stays as it was, and
// nothing is made where a dangling one points.
TEST(LinuxFileSystem, AtomicWriteReplacesALinkAndNeverItsTarget) {
    testing::TempFolder temp;
    LinuxFileSystem fs;
    const auto outside = temp.path() / "elsewhere";
    const auto folder = temp.path() / "shared";
    ASSERT_TRUE(fs.createDirectories(outside).ok());
    ASSERT_TRUE(fs.createDirectories(folder).ok());
    ASSERT_TRUE(fs.writeAtomically(outside / "authorized_keys", "ssh-ed25519 AAAA mine").ok());
    struct Case {
        const char* name;
        std::filesystem::path target;
    };
    const Case cases[] = {
        {"to a file elsewhere", outside / "authorized_keys"},
        {"relative, to a file elsewhere", "../elsewhere/authorized_keys"},
        {"dangling", outside / "planted"},
        {"to the folder itself", "."},
    };
    for (const auto& c : cases) {
        const auto file = folder / "Orvane Backup.json";
        std::filesystem::remove(file);
        std::filesystem::create_symlink(c.target, file);

        ASSERT_TRUE(fs.writeAtomically(file, "backup", FileSystem::Access::shared).ok()) << c.name;
        EXPECT_FALSE(std::filesystem::is_symlink(file)) << c.name;
        EXPECT_TRUE(fs.isRegularFile(file)) << c.name;
        EXPECT_EQ(fs.read(file).data, "backup") << c.name;
        EXPECT_EQ(fs.read(outside / "authorized_keys").data, "ssh-ed25519 AAAA mine") << c.name;
        EXPECT_FALSE(fs.exists(outside / "planted")) << c.name;
        EXPECT_EQ(entryCount(outside), 1) << c.name;
        EXPECT_EQ(entryCount(folder), 1) << c.name;
    }
}

// The user's own data file linked into the user's dotfiles is saved through the link, which stays; a link the
// program can't follow safely is replaced by the file, and the write says so.
TEST(LinuxFileSystem, ADataFileIsWrittenThroughTheUsersOwnLinkOnlyWhereNoOneElseCanChangeTheWay) {
    testing::TempFolder temp;
    LinuxFileSystem fs;
    const auto data = temp.path() / "config/Orvane";
    const auto dotfiles = temp.path() / "dotfiles";
    const auto open = temp.path() / "open to all";
    const auto sticky = temp.path() / "sticky";
    for (const auto& folder : {data, dotfiles, open, sticky}) ASSERT_TRUE(fs.createDirectories(folder).ok());
    std::filesystem::permissions(open, std::filesystem::perms::all);
    std::filesystem::permissions(sticky, std::filesystem::perms::all | std::filesystem::perms::sticky_bit);
    using Leads = FileLink::Leads;
    struct Case {
        const char* name;
        std::filesystem::path target; // what the link names
        std::filesystem::path file;   // the file it leads to, made first
        std::optional<FileLink> replaced; // where the replaced link led, as told; nothing when written through
        std::filesystem::path folder = {}; // where the link is, when not in the data folder
    };
    const Case cases[] = {
        {"to the user's dotfiles", dotfiles / "rings.json", dotfiles / "rings.json", {}},
        {"relative, as a dotfile manager makes it", "../../dotfiles/rings.json", dotfiles / "rings.json", {}},
        {"through a second link", dotfiles / "hop.json", dotfiles / "rings.json", {}},
        // Others may add entries there but can't take the user's away.
        {"into a sticky shared folder", sticky / "rings.json", sticky / "rings.json", {}},
        {"from a sticky shared folder", dotfiles / "rings.json", dotfiles / "rings.json", {}, sticky},
        {"into a folder others can change", open / "rings.json", open / "rings.json",
         FileLink{open / "rings.json", Leads::file}},
        {"from a folder others can change", dotfiles / "rings.json", dotfiles / "rings.json",
         FileLink{dotfiles / "rings.json", Leads::file}, open},
        {"relative, from a folder others can change", "../dotfiles/rings.json", dotfiles / "rings.json",
         FileLink{dotfiles / "rings.json", Leads::file}, open},
        {"dangling", dotfiles / "gone.json", {}, FileLink{dotfiles / "gone.json", Leads::nowhere}},
        {"to a folder", dotfiles, {}, FileLink{dotfiles, Leads::other}},
        {"to /dev/null", "/dev/null", {}, FileLink{"/dev/null", Leads::other}},
    };
    std::filesystem::remove(dotfiles / "hop.json");
    std::filesystem::create_symlink("rings.json", dotfiles / "hop.json");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto folder = c.folder.empty() ? data : c.folder;
        const auto link = folder / "rings.json";
        for (const auto& made : {data, sticky, open}) std::filesystem::remove(made / "rings.json");
        std::filesystem::create_symlink(c.target, link);
        if (!c.file.empty()) {
            ASSERT_TRUE(fs.writeAtomically(c.file, "old").ok());
        }

        const auto written = fs.writeDataFile(link, "new");
        ASSERT_TRUE(written.result.ok()) << written.result.error;
        EXPECT_EQ(written.replacedLink, c.replaced);
        EXPECT_EQ(std::filesystem::is_symlink(link), !c.replaced);
        EXPECT_EQ(fs.read(link).data, "new");
        if (!c.file.empty()) {
            EXPECT_EQ(fs.read(c.file).data, c.replaced ? "old" : "new");
        }
        EXPECT_EQ(entryCount(folder), 1);
    }
    // A regular file is written as always.
    const auto plain = fs.writeDataFile(data / "rings.json", "plain");
    EXPECT_TRUE(plain.result.ok());
    EXPECT_EQ(plain.replacedLink, std::nullopt);

    // A file that belongs to someone else is not the user's to write through a link.
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    ASSERT_TRUE(fs.writeAtomically(dotfiles / "theirs.json", "theirs").ok());
    ASSERT_EQ(::chown((dotfiles / "theirs.json").c_str(), 65534, 65534), 0);
    std::filesystem::remove(data / "rings.json");
    std::filesystem::create_symlink(dotfiles / "theirs.json", data / "rings.json");
    EXPECT_EQ(fs.writeDataFile(data / "rings.json", "mine").replacedLink,
              (FileLink{dotfiles / "theirs.json", FileLink::Leads::file}));
    EXPECT_EQ(fs.read(dotfiles / "theirs.json").data, "theirs");
}

// A link another user made where the file goes is refused with a reason, and it and its target stay as they were.
TEST(LinuxFileSystem, AtomicWriteRefusesALinkOfAnotherUser) {
    testing::TempFolder temp;
    const auto outside = temp.path() / "elsewhere";
    const auto folder = temp.path() / "tmp";
    std::filesystem::create_directories(outside);
    std::filesystem::create_directories(folder);
    // A shared folder, as /tmp is: anyone may add a name, only its owner may replace it.
    std::filesystem::permissions(folder, std::filesystem::perms::all | std::filesystem::perms::sticky_bit);
    ASSERT_TRUE(LinuxFileSystem().writeAtomically(outside / "authorized_keys", "mine").ok());
    const auto file = folder / "Work.orvanering";
    std::filesystem::create_symlink(outside / "authorized_keys", file);

    const auto expectRefused = [&](LinuxFileSystem& fs, const char* label) {
        const auto result = fs.writeAtomically(file, "pack", FileSystem::Access::shared);
        EXPECT_EQ(result.error, "“Work.orvanering” is a link that belongs to another user, so Orvane leaves it alone")
            << label;
        EXPECT_TRUE(std::filesystem::is_symlink(file)) << label;
        EXPECT_EQ(fs.read(outside / "authorized_keys").data, "mine") << label;
        EXPECT_EQ(entryCount(folder), 1) << label;
    };
    // Any user can check the rule: the link counts as another user's for a program run by someone else.
    LinuxFileSystem someoneElse(::geteuid() + 1);
    expectRefused(someoneElse, "link of the test's user, program of another");

    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can give a link to another user; the rule was checked with the user swapped";
    }
    ASSERT_EQ(::lchown(file.c_str(), 65534, 65534), 0);
    LinuxFileSystem fs;
    expectRefused(fs, "link owned by nobody");
}

TEST(LinuxFileSystem, DataFilesArePrivateAndSharedFilesFollowTheUmask) {
    testing::TempFolder temp;
    LinuxFileSystem fs;
    const mode_t old = ::umask(022);
    ASSERT_TRUE(fs.writeAtomically(temp.path() / "rings.json", "{}").ok());
    ASSERT_TRUE(fs.writeAtomically(temp.path() / "entry.desktop", "{}", FileSystem::Access::shared).ok());
    ::umask(027);
    ASSERT_TRUE(fs.writeAtomically(temp.path() / "Other.json", "{}", FileSystem::Access::shared).ok());
    // A umask that would leave the owner without writing (or one that would let everyone read) changes nothing
    // for a private file.
    ::umask(0277);
    ASSERT_TRUE(fs.writeAtomically(temp.path() / "knobs.json", "{}").ok());
    ::umask(0);
    ASSERT_TRUE(fs.writeAtomically(temp.path() / "settings.json", "{}").ok());
    ::umask(old);
    const auto mode = [&](const char* name) {
        struct stat info {};
        ::stat((temp.path() / name).c_str(), &info);
        return info.st_mode & 07777;
    };
    EXPECT_EQ(mode("rings.json"), 0600u);
    EXPECT_EQ(mode("knobs.json"), 0600u);
    EXPECT_EQ(mode("settings.json"), 0600u);
    EXPECT_EQ(mode("entry.desktop"), 0644u);
    EXPECT_EQ(mode("Other.json"), 0640u);
}

// Interrupted writes leave their temporary files where they wrote: in the data folder, and beside the file that a
// link of the user's there is written through to, where only that file's own are the program's. Only the user's
// own files go, and only those with that one name; a link is never followed nor removed.
TEST(LinuxFileSystem, LeftoversOfInterruptedWritesAreRemovedAndNothingElse) {
    testing::TempFolder temp;
    LinuxFileSystem fs;
    const auto data = temp.path() / "Orvane";
    const auto dotfiles = temp.path() / "dotfiles";
    const auto open = temp.path() / "open to all";
    for (const auto& folder : {data, dotfiles, open}) ASSERT_TRUE(fs.createDirectories(folder).ok());
    std::filesystem::permissions(open, std::filesystem::perms::all);
    ASSERT_TRUE(fs.writeAtomically(dotfiles / "orvane-rings.json", "x").ok());
    ASSERT_TRUE(fs.writeAtomically(open / "knobs.json", "x").ok());
    std::filesystem::create_symlink(dotfiles / "orvane-rings.json", data / "rings.json");
    // Not written through, so never written beside.
    std::filesystem::create_symlink(open / "knobs.json", data / "knobs.json");

    const std::vector<std::filesystem::path> ours{
        data / ".rings.json.orvane-tmp-a1B2c3",
        data / ".knobs.json.lastgood.orvane-tmp-zzzzzz",
        dotfiles / ".orvane-rings.json.orvane-tmp-Q9w8e7",
    };
    // Names the program never gives: too long or short, of characters its names never hold, of files that are not
    // its own, or beside a file that is not written through.
    const std::vector<std::filesystem::path> others{
        data / ".rings.json.orvane-tmp-toolong", data / ".rings.json.orvane-tmp-abcde", data / ".orvane-tmp-abcdef",
        data / "notes.orvane-tmp-abcdef", data / ".notes.txt.orvane-tmp-abcdef", data / ".rings.json.orvane-tmp-a.b~c!",
        data / ".hidden", data / ".rings.orvane-tmp-abcdef", dotfiles / ".bashrc.orvane-tmp-abcdef",
        dotfiles / ".orvane-rings.json.orvane-tmp-a.b~c!", dotfiles / ".rings.json.orvane-tmp-abcdef",
        dotfiles / ".zshrc", open / ".knobs.json.orvane-tmp-abcdef",
    };
    const std::vector<std::string> files{"rings.json", "rings.json.lastgood", "knobs.json", "knobs.json.lastgood"};
    for (const auto& file : ours) ASSERT_TRUE(fs.writeAtomically(file, "x").ok());
    for (const auto& file : others) ASSERT_TRUE(fs.writeAtomically(file, "x").ok());
    const auto planted = dotfiles / ".orvane-rings.json.orvane-tmp-link01";
    std::filesystem::create_symlink(dotfiles / ".zshrc", planted);
    // Further names of the user's files elsewhere that happen to fit a temporary file's name exactly.
    const std::vector<std::pair<std::filesystem::path, std::filesystem::path>> secondNames{
        {data / ".rings.json.orvane-tmp-Hard12", dotfiles / ".zshrc"},
        {data / ".knobs.json.lastgood.orvane-tmp-Hard34", data / ".hidden"},
        {dotfiles / ".orvane-rings.json.orvane-tmp-Hard56", dotfiles / ".bashrc.orvane-tmp-abcdef"},
    };
    for (const auto& [name, file] : secondNames) std::filesystem::create_hard_link(file, name);

    // Any user can check that another user's files stay: to a program of someone else's, all of these are.
    LinuxFileSystem someoneElse(::geteuid() + 1);
    someoneElse.removeLeftovers(data, files);
    for (const auto& file : ours) EXPECT_TRUE(fs.exists(file)) << file << " of another user's";

    ScopedLogCapture log;
    fs.removeLeftovers(data, files);
    for (const auto& file : ours) EXPECT_FALSE(fs.exists(file)) << file;
    std::vector<std::string> told;
    for (const auto& file : ours) told.push_back("Orvane: removed " + file.string() + ", left behind by a save that was cut off");
    auto lines = log.lines();
    std::sort(lines.begin(), lines.end());
    std::sort(told.begin(), told.end());
    EXPECT_EQ(lines, told);
    for (const auto& file : others) EXPECT_TRUE(fs.exists(file)) << file;
    for (const auto& [name, file] : secondNames) {
        struct stat kept {}, other {};
        EXPECT_EQ(::lstat(name.c_str(), &kept), 0) << name;
        ASSERT_EQ(::lstat(file.c_str(), &other), 0) << file;
        EXPECT_EQ(kept.st_ino, other.st_ino) << name;
    }
    EXPECT_TRUE(std::filesystem::is_symlink(planted));
    EXPECT_EQ(fs.read(dotfiles / ".zshrc").data, "x");
}

TEST(LinuxFileSystem, RemovingAFolderTakesItsContentsButNeverFollowsALink) {
    testing::TempFolder temp;
    LinuxFileSystem fs;
    const auto folder = temp.path() / "OrvaneTests-x";
    const auto outside = temp.path() / "outside";
    ASSERT_TRUE(fs.createDirectories(folder / "sub").ok());
    ASSERT_TRUE(fs.createDirectories(outside).ok());
    ASSERT_TRUE(fs.writeAtomically(folder / "sub" / "a.json", "a").ok());
    ASSERT_TRUE(fs.writeAtomically(outside / "keep.json", "k").ok());
    std::filesystem::create_directory_symlink(outside, folder / "link");
    EXPECT_TRUE(fs.removeFolder(folder).ok());
    EXPECT_FALSE(fs.exists(folder));
    EXPECT_TRUE(fs.exists(outside / "keep.json"));
    EXPECT_TRUE(fs.removeFolder(folder).ok());
}

} // namespace
} // namespace orvane::linux_platform
