#include "Platform/Linux/Storage/UDisksMountedVolumes.hpp"

#include "Base/Support/Clock.hpp"
#include "Platform/Linux/Storage/StandInUDisks.hpp"
#include "Base/Support/Log.hpp"
#include "Platform/Linux/TempFolder.hpp"
#include "Support/PrivateBus.hpp"
#include "Support/SilentBus.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace orvane::linux_platform {
namespace {

using testing::StandInUDisks;

// The main thread's scheduler and the volumes over the private bus, with the answers waited for by the test.
struct UDisksDesk {
    explicit UDisksDesk(const std::string& address) : volumes(scheduler, address) {}

    std::vector<MountedVolume> listed() {
        std::vector<MountedVolume> result;
        volumes.volumes([&](std::vector<MountedVolume> found) { result = std::move(found); });
        settle();
        return result;
    }
    std::optional<bool> ejected(const std::string& path) {
        std::optional<bool> result;
        volumes.eject(path, [&](bool answer) { result = answer; });
        settle();
        return result;
    }
    void settle() {
        volumes.drain();
        scheduler->runDue();
    }

    ManualClock clock;
    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>(clock);
    UDisksMountedVolumes volumes;
};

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
    UDisksDesk desk{bus.address()};
};

TEST_F(UDisksTest, ListsMountedFilesystemsWithWhatTheyAre) {
    const std::vector<MountedVolume> expected{
        {"/", true, true, false, false},
        {"/media/user/STICK", false, true, true, false},
        {"/media/user/.hidden", false, true, true, true},
        {"/media/user/Movie", false, true, true, false},
    };
    auto listed = desk.listed();
    std::sort(listed.begin(), listed.end(), [](auto& a, auto& b) { return a.path < b.path; });
    auto sorted = expected;
    std::sort(sorted.begin(), sorted.end(), [](auto& a, auto& b) { return a.path < b.path; });
    EXPECT_EQ(listed, sorted);
}

TEST_F(UDisksTest, UnmountsThenPowersOffOrEjects) {
    EXPECT_EQ(desk.ejected("/media/user/STICK"), true);
    EXPECT_EQ(desk.ejected("/media/user/Movie"), true);
    EXPECT_EQ(disks.calls(), (std::vector<std::string>{
                                 "Unmount " + StandInUDisks::blockPath("sdb1"),
                                 "PowerOff " + StandInUDisks::drivePath("Stick"),
                                 "Unmount " + StandInUDisks::blockPath("sr0"),
                                 "Eject " + StandInUDisks::drivePath("DVD"),
                             }));
    // Gone from the list, and not there to eject again.
    for (const auto& volume : desk.listed()) EXPECT_NE(volume.path, "/media/user/STICK");
    EXPECT_EQ(desk.ejected("/media/user/STICK"), false);
}

TEST_F(UDisksTest, FailsWhenBusyOrRefused) {
    disks.addBlock("sdc1", {{"/media/user/Busy"}, StandInUDisks::drivePath("Stick"), false, false, true});
    disks.addDrive("Stuck", {false, true, true});
    disks.addBlock("sdd1", {{"/media/user/Stuck"}, StandInUDisks::drivePath("Stuck"), false, false, false});
    EXPECT_EQ(desk.ejected("/media/user/Busy"), false);
    EXPECT_EQ(desk.ejected("/media/user/Stuck"), false);
    EXPECT_EQ(disks.calls(), std::vector<std::string>{"Unmount " + StandInUDisks::blockPath("sdd1")});
}

TEST_F(UDisksTest, AHungServiceNeverHoldsUpTheMainThreadAndEachAnswerComesOnce) {
    std::vector<std::size_t> lists;
    std::vector<bool> ejects;
    {
        // Waiting on the service here would give up after the bus's timeout.
        const auto hung = disks.stall();
        desk.volumes.volumes([&](std::vector<MountedVolume> found) { lists.push_back(found.size()); });
        desk.volumes.eject("/media/user/STICK", [&](bool ejected) { ejects.push_back(ejected); });
        desk.scheduler->runDue();
        EXPECT_TRUE(lists.empty());
        EXPECT_TRUE(ejects.empty());
    }
    desk.settle();
    desk.scheduler->runDue();
    EXPECT_EQ(lists, std::vector<std::size_t>{4});
    EXPECT_EQ(ejects, std::vector<bool>{true});

    // The volumes go before the service answers: the eject still happens, its answer is dropped.
    auto gone = std::make_unique<UDisksMountedVolumes>(desk.scheduler, bus.address());
    {
        const auto hung = disks.stall();
        gone->eject("/media/user/Movie", [&](bool ejected) { ejects.push_back(ejected); });
    }
    gone.reset();
    desk.scheduler->runDue();
    EXPECT_EQ(ejects.size(), 1u);
    EXPECT_EQ(disks.calls().back(), "Eject " + StandInUDisks::drivePath("DVD"));
}

TEST(UDisksWithoutService, HasNoVolumes) {
    orvane::testing::PrivateBus bus;
    if (bus.address().empty()) GTEST_SKIP() << "dbus-daemon is not installed";
    UDisksDesk desk{bus.address()};
    EXPECT_TRUE(desk.listed().empty());
    EXPECT_EQ(desk.ejected("/media/user/STICK"), false);
}

// A system bus that accepts and never answers: the list is empty after the bus's greeting time, the silence is said
// once however often the list is asked for, and nothing is left waiting on the bus.
TEST(UDisksSilentBus, AListAskedOfASilentBusIsEmptyAndTheSilenceSaidOnce) {
    orvane::testing::TempFolder folder;
    orvane::testing::SilentBus silent(folder.path() / "system");
    ASSERT_FALSE(silent.address().empty());
    ScopedLogCapture log;
    UDisksDesk desk(silent.address());
    EXPECT_TRUE(desk.listed().empty());
    EXPECT_EQ(desk.ejected("/media/user/STICK"), false);
    EXPECT_EQ(log.lines(), std::vector<std::string>{
                               "Orvane: mounted volumes unknown: the system bus did not answer within 2 seconds"});
}

} // namespace
} // namespace orvane::linux_platform
