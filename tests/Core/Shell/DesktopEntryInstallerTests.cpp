#include "Core/Shell/DesktopEntryInstaller.hpp"
#include "Platform/Sim/SimFileSystem.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(DesktopEntryInstallerTests, FoldersFollowTheXdgVariablesAndTheirDefaults) {
    const auto set = DesktopEntryInstaller::folders("/d", "/c", "/home/u");
    EXPECT_EQ(set.applications, "/d/applications");
    EXPECT_EQ(set.autostart, "/c/autostart");
    EXPECT_EQ(set.mime, "/d/mime");
    // Unset, empty or relative values are ignored, as the XDG rules ask.
    for (const std::optional<std::string>& bad : {std::optional<std::string>{}, std::optional<std::string>{""},
                                                  std::optional<std::string>{"rel/dir"}}) {
        const auto fallback = DesktopEntryInstaller::folders(bad, bad, "/home/u", bad);
        EXPECT_EQ(fallback.applications, "/home/u/.local/share/applications");
        EXPECT_EQ(fallback.autostart, "/home/u/.config/autostart");
        EXPECT_EQ(fallback.mime, "/home/u/.local/share/mime");
    }
    // An installed copy's entry is looked for in every absolute data folder, in order.
    using Paths = std::vector<std::filesystem::path>;
    EXPECT_EQ(DesktopEntryInstaller::folders({}, {}, "/h", "/opt/share:rel::/usr/share/").installedApplications,
              (Paths{"/opt/share/applications", "/usr/share/applications"}));
    EXPECT_EQ(DesktopEntryInstaller::folders({}, {}, "/h", "").installedApplications,
              (Paths{"/usr/local/share/applications", "/usr/share/applications"}));
}

// The menu entry comes with the pack type it opens; start at login is a setting of its own.
TEST(DesktopEntryInstallerTests, InstallsTheMenuEntryWithThePackTypeAndRemovesEverything) {
    sim::SimFileSystem files;
    DesktopEntryInstaller installer(files, {"/d/applications", "/c/autostart", {}, "/d/mime"}, "/opt/orvane/bin/orvane");
    EXPECT_EQ(installer.install(), "");
    const auto menu = files.contents("/d/applications/app.orvane.Orvane.desktop");
    ASSERT_TRUE(menu);
    EXPECT_NE(menu->find("\nExec=/opt/orvane/bin/orvane %F\n"), std::string::npos);
    // Ring packs open with the program, as with an installed copy.
    EXPECT_NE(menu->find("\nMimeType=application/x-orvane-ring;\n"), std::string::npos);
    EXPECT_EQ(installer.mimePackagePath(), "/d/mime/packages/app.orvane.Orvane.xml");
    const auto type = files.contents("/d/mime/packages/app.orvane.Orvane.xml");
    ASSERT_TRUE(type);
    EXPECT_NE(type->find("<mime-type type=\"application/x-orvane-ring\">"), std::string::npos);
    EXPECT_NE(type->find("<glob pattern=\"*.orvanering\"/>"), std::string::npos);
    EXPECT_FALSE(installer.hasAutostart());

    EXPECT_EQ(installer.installAutostart(), "");
    const auto autostart = files.contents("/c/autostart/app.orvane.Orvane.desktop");
    ASSERT_TRUE(autostart);
    // The session starts the program without files.
    EXPECT_NE(autostart->find("\nExec=/opt/orvane/bin/orvane\n"), std::string::npos);
    EXPECT_EQ(autostart->find("MimeType"), std::string::npos);
    EXPECT_NE(autostart->find("X-GNOME-Autostart-enabled=true"), std::string::npos);

    EXPECT_EQ(installer.remove(), "");
    EXPECT_FALSE(files.exists("/d/applications/app.orvane.Orvane.desktop"));
    EXPECT_FALSE(files.exists("/d/mime/packages/app.orvane.Orvane.xml"));
    EXPECT_FALSE(files.exists("/c/autostart/app.orvane.Orvane.desktop"));
    EXPECT_EQ(installer.remove(), "");
}

// The user's own entry would hide an installed copy's under the same name, and packs would open with whatever
// the user's entry says: with an installed entry there, the user's entry and type are taken away.
TEST(DesktopEntryInstallerTests, AnInstalledEntryIsNeverHiddenByTheUsersOwn) {
    sim::SimFileSystem files;
    files.put("/usr/share/applications/app.orvane.Orvane.desktop", "[Desktop Entry]\n");
    files.put("/d/applications/app.orvane.Orvane.desktop", "an earlier entry of the user's");
    files.put("/d/mime/packages/app.orvane.Orvane.xml", "an earlier type of the user's");
    const DesktopEntryInstaller::Folders folders{
        "/d/applications",
        "/c/autostart",
        {"/d/applications", "/opt/share/applications", "/usr/share/applications"},
        "/d/mime"};
    DesktopEntryInstaller installer(files, folders, "/usr/bin/orvane");
    EXPECT_EQ(installer.installedEntryPath(), "/usr/share/applications/app.orvane.Orvane.desktop");
    EXPECT_EQ(installer.install(), "");
    EXPECT_FALSE(files.exists("/d/applications/app.orvane.Orvane.desktop"));
    EXPECT_FALSE(files.exists("/d/mime/packages/app.orvane.Orvane.xml"));
    EXPECT_FALSE(files.exists("/c/autostart/app.orvane.Orvane.desktop"));

    // Without one, the user's own folder listed among the data folders holds no installed copy.
    sim::SimFileSystem none;
    DesktopEntryInstaller alone(none, folders, "/usr/bin/orvane");
    EXPECT_EQ(alone.install(), "");
    EXPECT_EQ(alone.installedEntryPath(), std::nullopt);
    EXPECT_TRUE(none.exists("/d/applications/app.orvane.Orvane.desktop"));
}

TEST(DesktopEntryInstallerTests, ARefusedProgramGetsNoEntryAndItsEntriesCanStillBeRemoved) {
    sim::SimFileSystem files;
    files.put("/c/autostart/app.orvane.Orvane.desktop", "[Desktop Entry]\n");
    DesktopEntryInstaller installer(files, {"/d/applications", "/c/autostart"}, "/tmp/x/orvane", "Not from there.");
    EXPECT_EQ(installer.install(), "Not from there.");
    EXPECT_EQ(installer.installAutostart(), "Not from there.");
    EXPECT_FALSE(files.exists("/d/applications/app.orvane.Orvane.desktop"));
    EXPECT_EQ(installer.removeAutostart(), "");
    EXPECT_FALSE(installer.hasAutostart());
}

TEST(DesktopEntryInstallerTests, AFailedWriteSaysWhichFileAndWhy) {
    sim::SimFileSystem files;
    files.failWrites("/c/autostart/app.orvane.Orvane.desktop", "Read-only file system");
    DesktopEntryInstaller installer(files, {"/d/applications", "/c/autostart"}, "/usr/bin/orvane");
    EXPECT_EQ(installer.installAutostart(),
              "Could not write /c/autostart/app.orvane.Orvane.desktop: Read-only file system");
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

// GIO finds the first word as written, "%%" and all, and env would take a word with "=" for a variable.
TEST(DesktopEntryInstallerTests, ExecLinesStartEveryPathAsTheProgram) {
    const std::pair<std::string, std::string> cases[] = {
        {"/usr/bin/orvane", "/usr/bin/orvane %F"},
        {"/opt/a=b/orvane", "/opt/a=b/orvane %F"},
        {"/opt/100%/orvane", "nice -n 0 /opt/100%%/orvane %F"},
        {"/opt/a=b%/orvane", "nice -n 0 /opt/a=b%%/orvane %F"},
        {"/opt/my 100%/orvane", "nice -n 0 \"/opt/my 100%%/orvane\" %F"},
    };
    for (const auto& [program, expected] : cases) EXPECT_EQ(DesktopEntryInstaller::execLine(program, true), expected);
    EXPECT_EQ(DesktopEntryInstaller::execLine("/opt/a=b%/orvane", false), "nice -n 0 /opt/a=b%%/orvane");
}

} // namespace
} // namespace orvane
