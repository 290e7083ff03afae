/*
 * Checks the two identifier sources, one random and one counting up from 1 for repeatable results,
 * and the format check that goes with them.
 */
#include "Base/Support/Uuid.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <set>

namespace orvane {
namespace {

TEST(Uuid, RandomIdentifiersAreUpperCaseVersionFourAndDistinct) {
    RandomUuidSource source;
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const auto id = source.make();
        ASSERT_TRUE(UuidSource::isWellFormed(id)) << id;
        for (char c : id) EXPECT_FALSE(std::islower(static_cast<unsigned char>(c))) << id;
        // Index 14 follows 8 digits, a hyphen, 4 digits and a hyphen: it is the version digit.
        EXPECT_EQ(id[14], '4');
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 200u);
}

TEST(Uuid, SequentialIdentifiersArePredictable) {
    SequentialUuidSource source;
    EXPECT_EQ(source.make(), "00000000-0000-4000-8000-000000000001");
    EXPECT_EQ(source.make(), "00000000-0000-4000-8000-000000000002");
}

TEST(Uuid, WellFormedCheck) {
    // Lower case is accepted although make writes upper case; the hyphens are required, and G is
    // no hex digit.
    EXPECT_TRUE(UuidSource::isWellFormed("e621e1f8-c36c-495a-93fc-0c247a3e6e5f"));
    EXPECT_FALSE(UuidSource::isWellFormed("E621E1F8C36C495A93FC0C247A3E6E5F"));
    EXPECT_FALSE(UuidSource::isWellFormed("E621E1F8-C36C-495A-93FC-0C247A3E6E5G"));
    EXPECT_FALSE(UuidSource::isWellFormed(""));
}

} // namespace
} // namespace orvane
