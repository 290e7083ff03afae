#include "Platform/Linux/Storage/UDisksMountedVolumes.hpp"

#include "Platform/Linux/Storage/StandInUDisks.hpp"
#include "Support/PrivateBus.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace orvane::linux_platform {
namespace {

using testing::StandInUDisks;

struct UDisksTest : ::testing::Test {
    void SetUp() override {
        if (bus.address().empty()) GTEST_SKIP() << "dbus-daemon is not installed";
        ASSERT_TRUE(disks.started());
        // The system disk, a USB stick with two mounted partitions' worth of points, a DVD, a hidden partition of
        // the stick, and an unmounted block.
        disks.addDrive("Internal", {false, false, false});
        disks.addDrive("Stick", {false, true, false});
        disks.addDrive("DVD", {true, false, false});
        disks.addBlock("nvme0n1p2", {{"/"}, StandInUDisks::drivePath("Internal"), true, false, false});
        disks.addBlock("sdb1", {{"/media/user/STICK"}, StandInUDisks::drivePath("Stick"), false, false, false});
        disks.addBlock("sdb2", {{"/media/user/.hidden"}, StandInUDisks::drivePath("Stick"), false, true, false});
        disks.addBlock("sr0", {{"/media/user/Movie"}, StandInUDisks::drivePath("DVD"), false, false, false});
        disks.addBlock("loop0", {{}, "/", false, false, false});
    }

    orvane::testing::PrivateBus bus;
    StandInUDisks disks{bus.address()};
    UDisksMountedVolumes volumes{bus.address()};
};

TEST_F(UDisksTest, ListsMountedFilesystemsWithWhatTheyAre) {
    const std::vector<MountedVolume> expected{
        {"/", true, true, false, false},
        {"/media/user/STICK", false, true, true, false},
        {"/media/user/.hidden", false, true, true, true},
        {"/media/user/Movie", false, true, true, false},
    };
    auto listed = volumes.volumes();
    std::sort(listed.begin(), listed.end(), [](auto& a, auto& b) { return a.path < b.path; });
    auto sorted = expected;
    std::sort(sorted.begin(), sorted.end(), [](auto& a, auto& b) { return a.path < b.path; });
    EXPECT_EQ(listed, sorted);
}

TEST_F(UDisksTest, UnmountsThenPowersOffOrEjects) {
    EXPECT_TRUE(volumes.eject("/media/user/STICK"));
    EXPECT_TRUE(volumes.eject("/media/user/Movie"));
    EXPECT_EQ(disks.calls(), (std::vector<std::string>{
                                 "Unmount " + StandInUDisks::blockPath("sdb1"),
                                 "PowerOff " + StandInUDisks::drivePath("Stick"),
                                 "Unmount " + StandInUDisks::blockPath("sr0"),
                                 "Eject " + StandInUDisks::drivePath("DVD"),
                             }));
    // Gone from the list, and not there to eject again.
    for (const auto& volume : volumes.volumes()) EXPECT_NE(volume.path, "/media/user/STICK");
    EXPECT_FALSE(volumes.eject("/media/user/STICK"));
}

TEST_F(UDisksTest, FailsWhenBusyOrRefused) {
    disks.addBlock("sdc1", {{"/media/user/Busy"}, StandInUDisks::drivePath("Stick"), false, false, true});
    disks.addDrive("Stuck", {false, true, true});
    disks.addBlock("sdd1", {{"/media/user/Stuck"}, StandInUDisks::drivePath("Stuck"), false, false, false});
    EXPECT_FALSE(volumes.eject("/media/user/Busy"));
    EXPECT_FALSE(volumes.eject("/media/user/Stuck"));
    EXPECT_EQ(disks.calls(), std::vector<std::string>{"Unmount " + StandInUDisks::blockPath("sdd1")});
}

TEST(UDisksWithoutService, HasNoVolumes) {
    orvane::testing::PrivateBus bus;
    if (bus.address().empty()) GTEST_SKIP() << "dbus-daemon is not installed";
    UDisksMountedVolumes volumes{bus.address()};
    EXPECT_TRUE(volumes.volumes().empty());
    EXPECT_FALSE(volumes.eject("/media/user/STICK"));
}

} // namespace
} // namespace orvane::linux_platform
