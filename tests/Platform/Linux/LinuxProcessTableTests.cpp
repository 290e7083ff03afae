/*
 * Checks the parent process lookup on fixed stat texts, then on the running process against what
 * getppid reports.
 */
#include "Platform/Linux/LinuxProcessTable.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

namespace orvane::linux_platform {
namespace {

TEST(LinuxProcessTableTest, ReadsTheParentFromTheStatLine) {
    // The name may itself hold spaces and parentheses, so the last closing one ends it: stopping
    // at the first in the tricky line would give 2, not 99.
    const std::vector<std::pair<std::string, std::optional<std::int32_t>>> cases{
        {"123 (player) S 45 123 123 0", 45},
        {"123 (a (b) c) R 7 1", 7},
        {"123 (tricky) 1 2) S 99 1", 99},
        {"123 (cut", std::nullopt},
        {"123 (x) S", std::nullopt},
        {"123 (x) S abc", std::nullopt},
    };
    for (const auto& [stat, parent] : cases) EXPECT_EQ(LinuxProcessTable::parentInStat(stat), parent) << stat;
}

TEST(LinuxProcessTableTest, FindsThisProcesssParent) {
    LinuxProcessTable processes;
    EXPECT_EQ(processes.parentOf(::getpid()), ::getppid());
    EXPECT_EQ(processes.parentOf(0), std::nullopt);
    EXPECT_EQ(processes.parentOf(-5), std::nullopt);
}

} // namespace
} // namespace orvane::linux_platform
