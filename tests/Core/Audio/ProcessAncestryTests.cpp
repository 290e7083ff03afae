#include "Core/Audio/ProcessAncestry.hpp"

#include "Platform/Sim/SimProcessTable.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(ProcessAncestryTest, FollowsTheParentChainWithinItsLimits) {
    sim::SimProcessTable processes;
    processes.add(100, 1);   // the app
    processes.add(101, 100); // its child
    processes.add(102, 101); // its grandchild
    processes.add(200, 1);   // a sibling
    processes.add(300, 0);
    // A chain of 40 processes below the app: 1000 is its child, 1039 is 40 levels down.
    processes.add(1000, 100);
    for (int i = 1; i < 40; ++i) processes.add(1000 + i, 1000 + i - 1);

    struct Case {
        std::int32_t pid;
        std::int32_t ancestor;
        bool belongs;
    };
    const std::vector<Case> cases{
        {100, 100, true},   {101, 100, true},   {102, 100, true},  {200, 100, false},
        {100, 101, false},  {999, 100, false},  {1, 1, false},     {0, 0, false},
        {300, 0, false},    {102, 1, false},    {1030, 100, true}, {1031, 100, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(processBelongsTo(c.pid, c.ancestor, processes), c.belongs) << c.pid << " under " << c.ancestor;
    }
}

} // namespace
} // namespace orvane
