#include "Platform/Linux/LinuxFileSystem.hpp"
#include "TempFolder.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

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

TEST(LinuxFileSystem, KeptCopyNeverReplacesAndRemoveDeletes) {
    testing::TempFolder temp;
    LinuxFileSystem fs;
    const auto from = temp.path() / "rings.json";
    const auto to = temp.path() / "rings-unreadable-1700000000.json";
    ASSERT_TRUE(fs.writeAtomically(from, "bad").ok());
    ASSERT_TRUE(fs.keepCopy(from, to).ok());
    EXPECT_EQ(fs.read(from).data, "bad");
    EXPECT_EQ(fs.read(to).data, "bad");
    // Replacing the file leaves the kept one as it was.
    ASSERT_TRUE(fs.writeAtomically(from, "good").ok());
    EXPECT_EQ(fs.read(to).data, "bad");
    EXPECT_FALSE(fs.keepCopy(from, to).ok());
    EXPECT_EQ(fs.read(to).data, "bad");
    EXPECT_FALSE(fs.keepCopy(temp.path() / "missing.json", temp.path() / "x.json").ok());
    EXPECT_TRUE(fs.remove(to).ok());
    EXPECT_FALSE(fs.exists(to));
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
    struct Case {
        const char* name;
        std::filesystem::path target; // what the link names
        std::filesystem::path file;   // the file it leads to, made first
        bool writtenThrough;
    };
    const Case cases[] = {
        {"to the user's dotfiles", dotfiles / "rings.json", dotfiles / "rings.json", true},
        {"relative, as a dotfile manager makes it", "../../dotfiles/rings.json", dotfiles / "rings.json", true},
        {"through a second link", dotfiles / "hop.json", dotfiles / "rings.json", true},
        // Others may add entries there but can't take the user's away.
        {"into a sticky shared folder", sticky / "rings.json", sticky / "rings.json", true},
        {"into a folder others can change", open / "rings.json", open / "rings.json", false},
        {"dangling", dotfiles / "gone.json", {}, false},
        {"to a folder", dotfiles, {}, false},
    };
    std::filesystem::remove(dotfiles / "hop.json");
    std::filesystem::create_symlink("rings.json", dotfiles / "hop.json");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto link = data / "rings.json";
        std::filesystem::remove(link);
        std::filesystem::create_symlink(c.target, link);
        if (!c.file.empty()) {
            ASSERT_TRUE(fs.writeAtomically(c.file, "old").ok());
        }

        const auto written = fs.writeDataFile(link, "new");
        ASSERT_TRUE(written.result.ok()) << written.result.error;
        EXPECT_EQ(written.replacedLink, !c.writtenThrough);
        EXPECT_EQ(std::filesystem::is_symlink(link), c.writtenThrough);
        EXPECT_EQ(fs.read(link).data, "new");
        if (!c.file.empty()) {
            EXPECT_EQ(fs.read(c.file).data, c.writtenThrough ? "new" : "old");
        }
        EXPECT_EQ(entryCount(data), 1);
    }
    // A regular file is written as always.
    const auto plain = fs.writeDataFile(data / "rings.json", "plain");
    EXPECT_TRUE(plain.result.ok());
    EXPECT_FALSE(plain.replacedLink);

    // A file that belongs to someone else is not the user's to write through a link.
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    ASSERT_TRUE(fs.writeAtomically(dotfiles / "theirs.json", "theirs").ok());
    ASSERT_EQ(::chown((dotfiles / "theirs.json").c_str(), 65534, 65534), 0);
    std::filesystem::remove(data / "rings.json");
    std::filesystem::create_symlink(dotfiles / "theirs.json", data / "rings.json");
    EXPECT_TRUE(fs.writeDataFile(data / "rings.json", "mine").replacedLink);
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

TEST(LinuxFileSystem, LeftoversOfInterruptedWritesAreRemovedAndNothingElse) {
    testing::TempFolder temp;
    LinuxFileSystem fs;
    const std::vector<std::string> ours{".rings.json.orvane-tmp-a1B2c3", ".knobs.json.lastgood.orvane-tmp-zzzzzz"};
    const std::vector<std::string> others{"rings.json", ".rings.json.orvane-tmp-toolong", ".orvane-tmp-abcdef",
                                          "notes.orvane-tmp-abcdef", ".hidden"};
    for (const auto& name : ours) ASSERT_TRUE(fs.writeAtomically(temp.path() / name, "x").ok());
    for (const auto& name : others) ASSERT_TRUE(fs.writeAtomically(temp.path() / name, "x").ok());
    fs.removeLeftovers(temp.path());
    for (const auto& name : ours) EXPECT_FALSE(fs.exists(temp.path() / name)) << name;
    for (const auto& name : others) EXPECT_TRUE(fs.exists(temp.path() / name)) << name;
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
