/*
 * Checks that a ScopedLogCapture collects what logLine writes on other threads, and that captures
 * nest, the innermost one taking the lines.
 */
#include "Base/Support/Log.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace orvane {
namespace {

TEST(Log, CaptureCollectsLinesFromAnyThreadAndRestoresThePreviousSink) {
    {
        ScopedLogCapture outer;
        {
            ScopedLogCapture inner;
            std::vector<std::thread> threads;
            for (int i = 0; i < 4; ++i) threads.emplace_back([] { logLine("Orvane: action failed: x"); });
            for (auto& t : threads) t.join();
            EXPECT_EQ(inner.lines().size(), 4u);
        }
        logLine("Orvane: after");
        // The four lines caught by inner are absent here: they were not passed on, and outer
        // receives lines again once inner ends.
        EXPECT_EQ(outer.lines(), std::vector<std::string>{"Orvane: after"});
        EXPECT_TRUE(outer.contains("after"));
        outer.clear();
        EXPECT_TRUE(outer.lines().empty());
    }
}

} // namespace
} // namespace orvane
