#include "Core/Shell/DesktopEntryInstaller.hpp"
#include "Platform/Sim/SimFileSystem.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(DesktopEntryInstallerTests, FoldersFollowTheXdgVariablesAndTheirDefaults) {
    const auto set = DesktopEntryInstaller::folders("/d", "/c", "/home/u");
    EXPECT_EQ(set.applications, "/d/applications");
    EXPECT_EQ(set.autostart, "/c/autostart");
    // Unset, empty or relative values are ignored, as the XDG rules ask.
    for (const std::optional<std::string>& bad : {std::optional<std::string>{}, std::optional<std::string>{""},
                                                  std::optional<std::string>{"rel/dir"}}) {
        const auto fallback = DesktopEntryInstaller::folders(bad, bad, "/home/u");
        EXPECT_EQ(fallback.applications, "/home/u/.local/share/applications");
        EXPECT_EQ(fallback.autostart, "/home/u/.config/autostart");
    }
}

TEST(DesktopEntryInstallerTests, InstallsBothEntriesAndRemovesThem) {
    sim::SimFileSystem files;
    DesktopEntryInstaller installer(files, {"/d/applications", "/c/autostart"}, "/opt/orvane/bin/orvane");
    EXPECT_EQ(installer.install(), "");
    const auto menu = files.contents("/d/applications/app.orvane.Orvane.desktop");
    const auto autostart = files.contents("/c/autostart/app.orvane.Orvane.desktop");
    ASSERT_TRUE(menu && autostart);
    EXPECT_NE(menu->find("\nExec=/opt/orvane/bin/orvane %F\n"), std::string::npos);
    // The session starts the program without files.
    EXPECT_NE(autostart->find("\nExec=/opt/orvane/bin/orvane\n"), std::string::npos);
    EXPECT_NE(autostart->find("X-GNOME-Autostart-enabled=true"), std::string::npos);

    EXPECT_EQ(installer.remove(), "");
    EXPECT_FALSE(files.exists("/d/applications/app.orvane.Orvane.desktop"));
    EXPECT_FALSE(files.exists("/c/autostart/app.orvane.Orvane.desktop"));
    EXPECT_EQ(installer.remove(), "");
}

TEST(DesktopEntryInstallerTests, AFailedWriteSaysWhichFileAndWhy) {
    sim::SimFileSystem files;
    files.failWrites("/c/autostart/app.orvane.Orvane.desktop", "Read-only file system");
    DesktopEntryInstaller installer(files, {"/d/applications", "/c/autostart"}, "/usr/bin/orvane");
    EXPECT_EQ(installer.install(), "Could not write /c/autostart/app.orvane.Orvane.desktop: Read-only file system");
}

TEST(DesktopEntryInstallerTests, ExecArgumentsQuoteAndEscapeWhatTheLineReserves) {
    const std::pair<std::string, std::string> cases[] = {
        {"/usr/bin/orvane", "/usr/bin/orvane"},
        {"/opt/my apps/orvane", "\"/opt/my apps/orvane\""},
        {"/opt/$HOME/`x`", "\"/opt/\\\\$HOME/\\\\`x\\\\`\""},
        {"/opt/a\"b", "\"/opt/a\\\\\"b\""},
        {"/opt/a\\b", "\"/opt/a\\\\\\\\b\""},
        {"/opt/100%", "/opt/100%%"},
        // Control characters are quoted; those the entry has escapes for are written with them.
        {"/opt/a\tb\nc\rd", "\"/opt/a\\tb\\nc\\rd\""},
        {"/opt/orvane\v", "\"/opt/orvane\v\""},
        {"/opt/orvane\f", "\"/opt/orvane\f\""},
    };
    for (const auto& [argument, expected] : cases) EXPECT_EQ(DesktopEntryInstaller::execArgument(argument), expected);
}

} // namespace
} // namespace orvane
