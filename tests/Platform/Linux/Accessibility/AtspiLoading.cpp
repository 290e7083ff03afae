#include "Base/Support/Clock.hpp"
#include "Base/Support/Deadline.hpp"
#include "Platform/Linux/Accessibility/AtspiMenuAccessibility.hpp"
#include "Support/MappedFiles.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

namespace orvane {
namespace {

// Most runs never read another app's menus: libatspi is loaded by the first request, not at start nor when the
// reader is made. A program of its own, so that no other test has asked before; the request finds no bus.
TEST(AtspiMenuAccessibilityLoading, LibatspiIsLoadedByTheFirstRequest) {
    ASSERT_FALSE(testing::isMapped("/libatspi.so"));
    linux_platform::AtspiMenuAccessibility accessibility;
    EXPECT_FALSE(testing::isMapped("/libatspi.so"));
    ::setenv("AT_SPI_BUS_ADDRESS", "unix:path=/nonexistent/orvane-test-bus", 1);
    const SteadyClock clock;
    EXPECT_EQ(accessibility.menuBar(::getpid(), Deadline(clock, 5)), nullptr);
    EXPECT_TRUE(testing::isMapped("/libatspi.so"));
}

} // namespace
} // namespace orvane
