#include "Core/Store/RingStore.hpp"
#include "Core/Store/StoredEnvelope.hpp"
#include "Platform/Linux/LinuxFileSystem.hpp"
#include "TempFolder.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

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

} // namespace
} // namespace orvane::linux_platform
