#include "Platform/Linux/LinuxFileSystem.hpp"
#include "TempFolder.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace orvane::linux_platform {
namespace {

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
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++entries;
    EXPECT_EQ(entries, 1);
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

TEST(LinuxFileSystem, MoveExistsAndRemove) {
    testing::TempFolder temp;
    LinuxFileSystem fs;
    const auto from = temp.path() / "rings.json";
    const auto to = temp.path() / "rings-unreadable-1700000000.json";
    ASSERT_TRUE(fs.writeAtomically(from, "bad").ok());
    ASSERT_TRUE(fs.move(from, to).ok());
    EXPECT_FALSE(fs.exists(from));
    EXPECT_EQ(fs.read(to).data, "bad");
    EXPECT_FALSE(fs.move(from, to).ok());
    EXPECT_TRUE(fs.remove(to).ok());
    EXPECT_FALSE(fs.exists(to));
}

} // namespace
} // namespace orvane::linux_platform
