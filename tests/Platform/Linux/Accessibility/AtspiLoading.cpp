#include "Base/Support/Clock.hpp"
#include "Base/Support/Deadline.hpp"
#include "Platform/Linux/Accessibility/AtspiMenuAccessibility.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace orvane {
namespace {

// Whether libatspi is mapped into this process.
bool atspiLoaded() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find("/libatspi.so") != std::string::npos) return true;
    }
    return false;
}

// Most runs never read another app's menus: libatspi is loaded by the first request, not at start nor when the
// reader is made. A program of its own, so that no other test has asked before; the request finds no bus.
TEST(AtspiMenuAccessibilityLoading, LibatspiIsLoadedByTheFirstRequest) {
    ASSERT_FALSE(atspiLoaded());
    linux_platform::AtspiMenuAccessibility accessibility;
    EXPECT_FALSE(atspiLoaded());
    ::setenv("AT_SPI_BUS_ADDRESS", "unix:path=/nonexistent/orvane-test-bus", 1);
    const SteadyClock clock;
    EXPECT_EQ(accessibility.menuBar(::getpid(), Deadline(clock, 5)), nullptr);
    EXPECT_TRUE(atspiLoaded());
}

} // namespace
} // namespace orvane
