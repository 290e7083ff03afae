#include "Platform/Sim/SimFileSystem.hpp"

#include <gtest/gtest.h>

namespace orvane::sim {
namespace {

const std::filesystem::path folder = "/data/Orvane";
const std::filesystem::path rings = folder / "rings.json";

TEST(SimFileSystem, ReadTellsMissingFromUnreadable) {
    SimFileSystem fs;
    EXPECT_EQ(fs.read(rings).status, FileRead::Status::notFound);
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
    EXPECT_EQ(fs.writeCount(rings), 1);
    fs.failWrites(rings, "Disk full");
    EXPECT_EQ(fs.writeAtomically(rings, "y").error, "Disk full");
    EXPECT_EQ(fs.contents(rings), "x");
    fs.clearFaults();
    EXPECT_TRUE(fs.writeAtomically(rings, "y").ok());
    EXPECT_EQ(fs.contents(rings), "y");
}

TEST(SimFileSystem, MoveCarriesBytesAndUnreadabilityAndReplacesTheDestination) {
    SimFileSystem fs;
    fs.put(rings, "old");
    fs.put(folder / "aside.json", "stale");
    fs.failReads(rings);
    ASSERT_TRUE(fs.move(rings, folder / "aside.json").ok());
    EXPECT_FALSE(fs.exists(rings));
    EXPECT_EQ(fs.contents(folder / "aside.json"), "old");
    EXPECT_EQ(fs.read(folder / "aside.json").status, FileRead::Status::unreadable);
    EXPECT_FALSE(fs.move(rings, folder / "x").ok());
    fs.put(rings, "new");
    fs.failMoves(rings);
    EXPECT_FALSE(fs.move(rings, folder / "x").ok());
    EXPECT_EQ(fs.contents(rings), "new");
}

TEST(SimFileSystem, ListsFileNamesOfOneFolder) {
    SimFileSystem fs;
    fs.put(folder / "a.json", "");
    fs.put(folder / "b.json", "");
    fs.put(folder / "sub" / "c.json", "");
    EXPECT_EQ(fs.fileNames(folder), (std::vector<std::string>{"a.json", "b.json"}));
    EXPECT_TRUE(fs.remove(folder / "a.json").ok());
    EXPECT_FALSE(fs.remove(folder / "a.json").ok());
}

} // namespace
} // namespace orvane::sim
