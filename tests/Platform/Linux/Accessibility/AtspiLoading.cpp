#include "Base/Support/Clock.hpp"
#include "Base/Support/Deadline.hpp"
#include "Platform/Linux/Accessibility/AtspiMenuAccessibility.hpp"
#include "Support/MappedFiles.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

namespace orvane {
namespace {

// Most runs never read another app's menus: the reader asks the accessibility bus itself and never loads libatspi,
// whose connection would hand other apps' signals to the main thread. A program of its own, so that nothing else
// has loaded it; the request finds no bus.
TEST(AtspiMenuAccessibilityLoading, TheReaderNeverLoadsLibatspi) {
    ASSERT_FALSE(testing::isMapped("/libatspi.so"));
    linux_platform::AtspiMenuAccessibility accessibility;
    ::setenv("AT_SPI_BUS_ADDRESS", "unix:path=/nonexistent/orvane-test-bus", 1);
    const SteadyClock clock;
    EXPECT_EQ(accessibility.menuBar(::getpid(), Deadline(clock, 5)), nullptr);
    EXPECT_FALSE(testing::isMapped("/libatspi.so"));
}

} // namespace
} // namespace orvane
