/*
 * Checks the simulated file system's rules for reading, writing, copying, listing and removing,
 * and the faults a test can script into it. Each test starts with a fresh SimFileSystem, seeds it
 * with put() or createDirectories(), and sets faults that last until clearFaults() or, for an
 * unreadable file, until a new write. After a fault, contents() shows what is stored even where
 * read() would fail.
 */
#include "Platform/Sim/SimFileSystem.hpp"

#include <gtest/gtest.h>

namespace orvane::sim {
namespace {

// Must stay above rings, which is built from it when the program's statics are initialised in
// order.
const std::filesystem::path folder = "/data/Orvane";
const std::filesystem::path rings = folder / "rings.json";

TEST(SimFileSystem, ReadTellsMissingFromUnreadable) {
    SimFileSystem fs;
    EXPECT_EQ(fs.read(rings).status, FileRead::Status::notFound);
    // Unlike writeAtomically(), put() needs no existing folder; it brings the folder into being,
    // which is why reading the folder below gives unreadable and not notFound.
    fs.put(rings, "{}");
    EXPECT_TRUE(fs.read(rings).ok());
    EXPECT_EQ(fs.read(rings).data, "{}");
    fs.failReads(rings);
    const auto read = fs.read(rings);
    EXPECT_EQ(read.status, FileRead::Status::unreadable);
    EXPECT_EQ(read.error, "Permission denied");
    EXPECT_TRUE(fs.exists(rings));
    EXPECT_EQ(fs.read(folder).status, FileRead::Status::unreadable); // a folder is not a file
}

TEST(SimFileSystem, WritesNeedTheFolderAndHonourFaults) {
    SimFileSystem fs;
    EXPECT_FALSE(fs.writeAtomically(rings, "x").ok());
    ASSERT_TRUE(fs.createDirectories(folder).ok());
    EXPECT_TRUE(fs.writeAtomically(rings, "x").ok());
    // The write refused for want of a folder is not counted.
    EXPECT_EQ(fs.writeCount(rings), 1);
    fs.failWrites(rings, "Disk full");
    EXPECT_EQ(fs.writeAtomically(rings, "y").error, "Disk full");
    EXPECT_EQ(fs.contents(rings), "x");
    fs.clearFaults();
    EXPECT_TRUE(fs.writeAtomically(rings, "y").ok());
    EXPECT_EQ(fs.contents(rings), "y");
}

TEST(SimFileSystem, KeptCopiesCarryBytesAndUnreadabilityAndNeverReplaceAnything) {
    SimFileSystem fs;
    fs.put(rings, "old");
    fs.put(folder / "aside.json", "earlier");
    fs.failReads(rings);
    // An existing target is refused before anything changes, so the earlier copy keeps its bytes.
    EXPECT_EQ(fs.keepCopy(rings, folder / "aside.json", FileSystem::Keeping::mayMove).error, "File exists");
    EXPECT_EQ(fs.contents(folder / "aside.json"), "earlier");
    // The source keeps its contents here even though mayMove is passed, and the copy inherits the
    // read fault set on the source.
    ASSERT_TRUE(fs.keepCopy(rings, folder / "aside-2.json", FileSystem::Keeping::mayMove).ok());
    EXPECT_EQ(fs.contents(rings), "old");
    EXPECT_EQ(fs.contents(folder / "aside-2.json"), "old");
    EXPECT_EQ(fs.read(folder / "aside-2.json").status, FileRead::Status::unreadable);
    // A new file written in its place is readable again.
    ASSERT_TRUE(fs.writeAtomically(rings, "new").ok());
    EXPECT_TRUE(fs.read(rings).ok());
    EXPECT_FALSE(fs.keepCopy(folder / "missing.json", folder / "x", FileSystem::Keeping::mayMove).ok());
    fs.failCopies(rings);
    EXPECT_FALSE(fs.keepCopy(rings, folder / "x", FileSystem::Keeping::mayMove).ok());
    EXPECT_FALSE(fs.exists(folder / "x"));
}

TEST(SimFileSystem, ACrashStopsEveryLaterChange) {
    SimFileSystem fs;
    ASSERT_TRUE(fs.createDirectories(folder).ok());
    // Counts from this call: the next write and the copy go through, then the second write and the
    // remove both fail.
    fs.crashAfter(2);
    EXPECT_TRUE(fs.writeAtomically(rings, "1").ok());
    EXPECT_TRUE(fs.keepCopy(rings, folder / "copy.json", FileSystem::Keeping::mayMove).ok());
    EXPECT_FALSE(fs.writeAtomically(rings, "2").ok());
    EXPECT_FALSE(fs.remove(folder / "copy.json").ok());
    EXPECT_EQ(fs.contents(rings), "1");
    EXPECT_EQ(fs.changeCount(), 2);
    // Lifts the crash but keeps the files and the count, so the remove below brings 2 to 3.
    fs.clearFaults(); // the next start
    EXPECT_TRUE(fs.remove(folder / "copy.json").ok());
    EXPECT_EQ(fs.changeCount(), 3);
}

TEST(SimFileSystem, ListsFileNamesOfOneFolder) {
    SimFileSystem fs;
    fs.put(folder / "a.json", "");
    fs.put(folder / "b.json", "");
    fs.put(folder / "sub" / "c.json", "");
    // Only files directly in the folder are listed; neither sub nor the file inside it appears.
    EXPECT_EQ(fs.fileNames(folder), (std::vector<std::string>{"a.json", "b.json"}));
    EXPECT_TRUE(fs.remove(folder / "a.json").ok());
    EXPECT_FALSE(fs.remove(folder / "a.json").ok());
}

TEST(SimFileSystem, RemovingAFolderTakesEverythingInsideAndNothingBeside) {
    SimFileSystem fs;
    fs.put(folder / "a.json", "");
    fs.put(folder / "sub" / "c.json", "");
    // This sibling's path begins with the same characters as the folder's, so removal that
    // compared bare string prefixes would wrongly take it too.
    fs.put(folder.string() + "-other/d.json", "");
    ASSERT_TRUE(fs.createDirectories(folder / "empty").ok());
    EXPECT_TRUE(fs.removeFolder(folder).ok());
    EXPECT_FALSE(fs.exists(folder));
    EXPECT_FALSE(fs.exists(folder / "empty"));
    EXPECT_EQ(fs.files(), (std::vector<std::filesystem::path>{folder.string() + "-other/d.json"}));
    // Removing a folder that is already gone succeeds, whereas remove() on a missing file fails.
    EXPECT_TRUE(fs.removeFolder(folder).ok());
}

} // namespace
} // namespace orvane::sim
