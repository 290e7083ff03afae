#include "Platform/Linux/Process/ProgramEnvironment.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace orvane::linux_platform {
namespace {

// What the program itself finds under `name` now.
std::optional<std::string> seenByTheProgram(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// The entries a started program gets for `name` ("NAME=VALUE"), as many as there are.
std::vector<std::string> startedProgramGets(const std::string& name) {
    std::vector<std::string> entries;
    for (const std::string& entry : ProgramEnvironment::forStartedProgram()) {
        if (entry.substr(0, entry.find('=')) == name) entries.push_back(entry);
    }
    return entries;
}

bool recorded(const std::string& name) {
    const auto& originals = ProgramEnvironment::originals();
    return std::any_of(originals.begin(), originals.end(), [&](const auto& o) { return o.name == name; });
}

// The record is the process's for its whole life: each case changes variables of its own.

// A variable the program takes out for its own libraries (the session manager's address) is gone for them, and the
// programs it starts get it as the desktop gave it, once.
TEST(ProgramEnvironmentTest, AVariableTakenOutIsGoneForTheProgramAndAsFoundForWhatItStarts) {
    const std::string name = "ORVANE_TEST_TAKEN_OUT";
    ::setenv(name.c_str(), "local/host:@/tmp/.ICE-unix/7,unix/host:/tmp/.ICE-unix/7", 1);
    ProgramEnvironment::unsetForProgram(name);
    EXPECT_EQ(seenByTheProgram(name), std::nullopt);
    EXPECT_EQ(ProgramEnvironment::asFound(name), "local/host:@/tmp/.ICE-unix/7,unix/host:/tmp/.ICE-unix/7");
    EXPECT_EQ(startedProgramGets(name),
              (std::vector<std::string>{name + "=local/host:@/tmp/.ICE-unix/7,unix/host:/tmp/.ICE-unix/7"}));
    EXPECT_TRUE(recorded(name));
}

// Taken out where the desktop set it empty, it is given back empty, not left out.
TEST(ProgramEnvironmentTest, AnEmptyVariableTakenOutIsGivenBackEmpty) {
    const std::string name = "ORVANE_TEST_TAKEN_OUT_EMPTY";
    ::setenv(name.c_str(), "", 1);
    ProgramEnvironment::unsetForProgram(name);
    EXPECT_EQ(seenByTheProgram(name), std::nullopt);
    EXPECT_EQ(ProgramEnvironment::asFound(name), "");
    EXPECT_EQ(startedProgramGets(name), (std::vector<std::string>{name + "="}));
}

// Taken out where the desktop did not set it, it stays unset for everyone.
TEST(ProgramEnvironmentTest, AVariableNeverSetAndTakenOutStaysUnsetForWhatItStarts) {
    const std::string name = "ORVANE_TEST_TAKEN_OUT_NEVER_SET";
    ::unsetenv(name.c_str());
    ProgramEnvironment::unsetForProgram(name);
    EXPECT_EQ(seenByTheProgram(name), std::nullopt);
    EXPECT_EQ(ProgramEnvironment::asFound(name), std::nullopt);
    EXPECT_TRUE(startedProgramGets(name).empty());
    EXPECT_TRUE(recorded(name));
}

// Set for the program, then taken out: what the program started with is what is given back, not what it set.
TEST(ProgramEnvironmentTest, TheFirstValueIsKeptWhateverTheProgramDidWithTheVariableAfter) {
    const std::string name = "ORVANE_TEST_SET_THEN_TAKEN_OUT";
    ::setenv(name.c_str(), "given", 1);
    ProgramEnvironment::setForProgram(name, "the program's own");
    EXPECT_EQ(seenByTheProgram(name), "the program's own");
    ProgramEnvironment::unsetForProgram(name);
    EXPECT_EQ(seenByTheProgram(name), std::nullopt);
    EXPECT_EQ(ProgramEnvironment::asFound(name), "given");
    EXPECT_EQ(startedProgramGets(name), (std::vector<std::string>{name + "=given"}));
    const auto& originals = ProgramEnvironment::originals();
    EXPECT_EQ(std::count_if(originals.begin(), originals.end(), [&](const auto& o) { return o.name == name; }), 1);
}

// A variable the program never changed reaches what it starts as it is.
TEST(ProgramEnvironmentTest, AVariableTheProgramLeftAloneReachesWhatItStartsAsItIs) {
    const std::string name = "ORVANE_TEST_LEFT_ALONE";
    ::setenv(name.c_str(), "as is", 1);
    EXPECT_EQ(ProgramEnvironment::asFound(name), "as is");
    EXPECT_EQ(startedProgramGets(name), (std::vector<std::string>{name + "=as is"}));
    EXPECT_FALSE(recorded(name));
    ::unsetenv(name.c_str());
}

} // namespace
} // namespace orvane::linux_platform
