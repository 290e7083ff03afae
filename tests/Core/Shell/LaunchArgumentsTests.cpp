#include "Core/Shell/LaunchArguments.hpp"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace orvane {
namespace {

using Window = LaunchArguments::Window;

struct WindowCase {
    std::vector<std::string> arguments;
    Window window;
    std::optional<SettingsWorkspace> workspace;
    std::optional<WelcomeStep> step;
};

TEST(LaunchArgumentsTests, OpensAtMostOneWindowByTheFirstRuleThatMatches) {
    const std::vector<WindowCase> cases{
        {{}, Window::none, {}, {}},
        {{"--settings", "triggers"}, Window::settings, SettingsWorkspace::triggers, {}},
        {{"--settings", "edgeSliders"}, Window::settings, SettingsWorkspace::edgeSliders, {}},
        // A following flag counts as no value; the settings rule wins over the practice one.
        {{"--settings", "--practice"}, Window::settings, {}, {}},
        {{"--settings", "Triggers"}, Window::settings, {}, {}},
        {{"--settings"}, Window::settings, {}, {}},
        {{"--practice", "--welcome", "tour"}, Window::practice, {}, {}},
        {{"--welcome", "tour"}, Window::welcome, {}, WelcomeStep::tour},
        {{"--welcome", "firstTask"}, Window::welcome, {}, WelcomeStep::firstTask},
        {{"--welcome", "nowhere"}, Window::welcome, {}, {}},
        {{"--welcome", "--ring-demo"}, Window::welcome, {}, {}},
        {{"--welcome", "game", "--feel-lab"}, Window::feelLab, {}, {}},
        // Only the first occurrence of a flag gives its value.
        {{"--settings", "--settings", "general"}, Window::settings, {}, {}},
        {{"--unknown", "x"}, Window::none, {}, {}},
    };
    for (const auto& c : cases) {
        const auto parsed = LaunchArguments::parse(c.arguments, "/home/u");
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        EXPECT_EQ(parsed.window, c.window);
        EXPECT_EQ(parsed.settingsWorkspace, c.workspace);
        EXPECT_EQ(parsed.welcomeStep, c.step);
    }
}

TEST(LaunchArgumentsTests, FilesAreTheArgumentsNoFlagTookAndComeBackAbsolute) {
    const auto parsed = LaunchArguments::parse(
        {"--settings", "rings", "a.orvanering", "--ring-demo", "/tmp/b.ORVANERING", "--welcome", "notes.txt"}, "/home/u");
    // "notes.txt" is the welcome flag's (unknown) value, not a file.
    EXPECT_EQ(parsed.files, (std::vector<std::string>{"/home/u/a.orvanering", "/tmp/b.ORVANERING"}));
    EXPECT_TRUE(parsed.ringDemo);
    EXPECT_EQ(parsed.desktopSetup, LaunchArguments::DesktopSetup::none);
    EXPECT_EQ(LaunchArguments::parse({"x.orvanering", "x.orvanering"}, "/").files,
              (std::vector<std::string>{"/x.orvanering", "/x.orvanering"}));
}

TEST(LaunchArgumentsTests, HandedOverArgumentsAskTheSameOfTheRunningProgram) {
    const std::vector<std::vector<std::string>> cases{
        {"--settings", "general"},
        // A file after a settings flag without a pane must not become the pane's name in the running program.
        {"a.orvanering", "--settings"},
        {"--settings", "nowhere", "b.orvanering"},
        {"--welcome", "tour", "--ring-demo"},
        {"--practice", "c.orvanering", "d.txt"},
        {"--feel-lab"},
    };
    for (const auto& arguments : cases) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        const auto here = LaunchArguments::parse(arguments, "/home/u");
        EXPECT_EQ(LaunchArguments::parse(here.handedOver(), "/elsewhere"), here);
    }
    // A start that asks for nothing (the app menu's, on a desktop without a tray) asks for the settings window.
    using Arguments = std::vector<std::string>;
    EXPECT_EQ(LaunchArguments::parse({}, "/").handedOver(), Arguments{"--settings"});
    EXPECT_EQ(LaunchArguments::parse({"--ring-demo"}, "/").handedOver(), (Arguments{"--settings", "--ring-demo"}));
    EXPECT_EQ(LaunchArguments::parse({"a.orvanering"}, "/u").handedOver(), Arguments{"/u/a.orvanering"});
}

TEST(LaunchArgumentsTests, DesktopEntriesAreSetUpOnlyWhenAskedFor) {
    EXPECT_EQ(LaunchArguments::parse({"--install-desktop-entry"}, "/").desktopSetup,
              LaunchArguments::DesktopSetup::install);
    EXPECT_EQ(LaunchArguments::parse({"--remove-desktop-entry"}, "/").desktopSetup,
              LaunchArguments::DesktopSetup::remove);
    EXPECT_EQ(LaunchArguments::parse({"--practice", "a.orvanering"}, "/").desktopSetup,
              LaunchArguments::DesktopSetup::none);
}

TEST(LaunchArgumentsTests, HelpVersionAndTheFirstUnknownOptionAreNoted) {
    const auto plain = LaunchArguments::parse({"--settings", "general", "--ring-demo", "-x.orvanering"}, "/");
    EXPECT_FALSE(plain.help || plain.version || plain.unknownOption);
    const auto asked = LaunchArguments::parse({"--practice", "--version", "--help"}, "/");
    EXPECT_TRUE(asked.help && asked.version);
    // The short forms, which are never files to open.
    const auto brief = LaunchArguments::parse({"-h", "-v"}, "/");
    EXPECT_TRUE(brief.help && brief.version && !brief.unknownOption);
    EXPECT_TRUE(brief.files.empty());
    // A value after an option is still no option of its own.
    const auto unknown = LaunchArguments::parse({"--welcome", "tour", "--nope", "--also-not", "--perform"}, "/");
    EXPECT_EQ(unknown.unknownOption, "--nope");
    EXPECT_EQ(unknown.welcomeStep, WelcomeStep::tour);
    const std::string usage = LaunchArguments::usage("orvane");
    EXPECT_NE(usage.find("  --settings <pane>"), std::string::npos) << usage;
    EXPECT_NE(usage.find("edgeSliders"), std::string::npos) << usage;
    EXPECT_NE(usage.find("\n  -h, --help                show this text\n"), std::string::npos) << usage;
    // Each option says what it does: no two share a line, and the names of one are listed together.
    EXPECT_NE(usage.find("\n  --render-ring, --render-expansion, --perform  start without the tray icon"),
              std::string::npos)
        << usage;
    std::set<std::string> said;
    std::istringstream lines(usage.substr(usage.find("Options:\n") + 9));
    for (std::string line; std::getline(lines, line);) {
        EXPECT_TRUE(said.insert(line.substr(line.find_first_not_of(' ', line.find("  ", 2)))).second) << line;
    }
}

TEST(LaunchArgumentsTests, OnlyTheFirstOpenedFileIsImportedAndOnlyWhenItIsAPack) {
    EXPECT_EQ(LaunchArguments::ringPackToOpen({"/a/Work.OrvaneRing", "/a/b.orvanering"}), "/a/Work.OrvaneRing");
    EXPECT_EQ(LaunchArguments::ringPackToOpen({"/a/b.txt", "/a/b.orvanering"}), std::nullopt);
    EXPECT_EQ(LaunchArguments::ringPackToOpen({}), std::nullopt);
    EXPECT_FALSE(LaunchArguments::isRingPack("/a/orvanering"));
    EXPECT_FALSE(LaunchArguments::isRingPack("/a/b.orvanering.json"));
}

} // namespace
} // namespace orvane
