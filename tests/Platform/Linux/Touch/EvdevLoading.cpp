#include "Platform/Linux/Touch/LinuxTouchDevices.hpp"

#include "../TempFolder.hpp"
#include "Support/MappedFiles.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace orvane::linux_platform {
namespace {

// Most runs can open no event node (they belong to the input group) or have no touchpad: libevdev is loaded when
// the first node opens, not at start nor for a listing that opens none. A program of its own, so that no other test
// has opened one before.
TEST(LinuxTouchDevicesLoading, LibevdevIsLoadedByTheFirstNodeOpened) {
    ASSERT_FALSE(testing::isMapped("/libevdev.so"));
    testing::TempFolder temp;
    LinuxTouchDevices devices(temp.path());
    EXPECT_TRUE(devices.createList().devices.empty());
    EXPECT_FALSE(testing::isMapped("/libevdev.so"));

    std::ofstream(temp.path() / "event0") << "not a device";
    EXPECT_EQ(devices.createList().problem, "no touchpad found");
    EXPECT_TRUE(testing::isMapped("/libevdev.so"));
}

} // namespace
} // namespace orvane::linux_platform
