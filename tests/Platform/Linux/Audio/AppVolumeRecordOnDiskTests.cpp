#include "Core/Audio/AppVolumeRecord.hpp"

#include "Base/Support/SerialQueue.hpp"
#include "Platform/Linux/LinuxFileSystem.hpp"
#include "Support/FileBytes.hpp"
#include "Support/PrivateFolder.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace orvane {
namespace {

// The record is the program's own scratch file: a link of the user's in its place, even one to a file of theirs
// that reads as a record, is neither read nor written through, and what it leads to stays as it was.
TEST(AppVolumeRecordOnDisk, ALinkInTheRecordsPlaceIsReplacedNeverFollowed) {
    testing::PrivateFolder folder;
    const auto path = folder.path() / "Orvane" / AppVolumeRecord::kFileName;
    const auto precious = folder.path() / "precious.txt";
    std::filesystem::create_directories(path.parent_path());
    const AppVolumeRecord::Contents kept{{{"sink-input-by-media-role:music", 0.9f, {0.36f}}},
                                         {{10, 100, "sink-input-by-media-role:music", 0.9f, 0.36f}}};
    const std::string theirs = AppVolumeRecord::encode(kept);
    std::ofstream(precious, std::ios::binary) << theirs;
    const auto linkIsGone = [&] {
        return !std::filesystem::is_symlink(std::filesystem::symlink_status(path)) &&
               testing::readFile(precious) == theirs;
    };

    AppVolumeRecord record(std::make_shared<linux_platform::LinuxFileSystem>(), path,
                           std::make_shared<InlineSerialQueue>("record"));
    std::filesystem::create_symlink(precious, path);
    const AppVolumeRecord::Contents routed{{{"sink-input-by-media-role:music", 1.0f, {0.4f}}}, {}};
    record.write(routed);
    EXPECT_TRUE(linkIsGone());
    EXPECT_EQ(testing::readFile(path), AppVolumeRecord::encode(routed));

    std::filesystem::remove(path);
    std::filesystem::create_symlink(precious, path);
    EXPECT_EQ(record.read(), std::nullopt);
    EXPECT_TRUE(linkIsGone());
}

} // namespace
} // namespace orvane
