// The real program's command line: what it prints and how it exits, as a shell or a packager's script sees it.
#include <gtest/gtest.h>

#include "Platform/Linux/TempFolder.hpp"
#include "Support/ChildProgram.hpp"

#include <fstream>
#include <sstream>

namespace orvane {
namespace {

struct CommandLineCase {
    std::vector<std::string> arguments;
    int exitCode;
    std::vector<std::string> said; // pieces of what the program prints
};

TEST(CommandLine, HelpAndVersionAnswerAndAnUnknownOptionIsRefused) {
    testing::TempFolder temp;
    const std::vector<CommandLineCase> cases{
        {{"--help"}, 0, {"Usage: orvane", "--settings <pane>", "general", "--welcome <step>", "--practice",
                          "--feel-lab", "--install-desktop-entry", "--version"}},
        {{"--practice", "--version"}, 0, {"Orvane " ORVANE_VERSION "\n"}},
        {{"--settings", "general", "--no-such-option"}, 2, {"unknown option --no-such-option", "orvane --help"}},
        // Qt's own options are no mistake.
        {{"--platform", "offscreen", "--version"}, 0, {"Orvane "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const auto log = temp.path() / "output";
        std::filesystem::remove(log);
        // No display at all: none of these answers needs one.
        orvane::testing::ChildProgram program(ORVANE_PROGRAM, c.arguments,
                                              {{"DISPLAY", ""}, {"XDG_RUNTIME_DIR", temp.path().string()}},
                                              log);
        ASSERT_TRUE(program.started());
        EXPECT_EQ(program.waitForExit(), c.exitCode);
        std::stringstream output;
        output << std::ifstream(log).rdbuf();
        for (const auto& piece : c.said) EXPECT_NE(output.str().find(piece), std::string::npos) << output.str();
    }
}

} // namespace
} // namespace orvane
