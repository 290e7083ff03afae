#include "Core/Shell/DesktopEntryInstaller.hpp"
#include "Platform/Linux/TempFolder.hpp"
#include "Platform/Sim/SimFileSystem.hpp"

#include <gio/gdesktopappinfo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace orvane {
namespace {

// The desktop's own reader must find the program at exactly its path, however odd the folder name.
TEST(DesktopEntryInstallerGio, TheDesktopReadsTheProgramPathBackWhole) {
    testing::TempFolder temp;
    sim::SimFileSystem unused;
    // GIO only accepts an entry whose program exists (and checks that before it expands "%%", so a path with a
    // per cent sign is refused by GIO itself).
    for (const std::string folder : {"plain", "my apps", "a \"q\" $HOME `x` \\b"}) {
        const auto program = (temp.path() / folder / "orvane").string();
        std::filesystem::create_directories(temp.path() / folder);
        std::ofstream(program) << "#!/bin/sh\n";
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        const DesktopEntryInstaller installer(unused, {temp.path(), temp.path()}, program);
        for (const auto& text : {installer.applicationEntry(), installer.autostartEntry()}) {
            const auto path = temp.path() / "entry.desktop";
            std::ofstream(path) << text;
            GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(path.c_str());
            ASSERT_NE(info, nullptr) << text;
            // Launching splits the Exec line by the shell's quoting rules, as here.
            gchar** argv = nullptr;
            ASSERT_TRUE(g_shell_parse_argv(g_app_info_get_commandline(G_APP_INFO(info)), nullptr, &argv, nullptr));
            EXPECT_STREQ(argv[0], program.c_str()) << text;
            g_strfreev(argv);
            EXPECT_STREQ(g_app_info_get_name(G_APP_INFO(info)), "Orvane");
            g_object_unref(info);
        }
    }
}

} // namespace
} // namespace orvane
