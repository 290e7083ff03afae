#include "Core/Shell/DesktopEntryInstaller.hpp"
#include "Platform/Linux/TempFolder.hpp"
#include "Platform/Sim/SimFileSystem.hpp"

#include <gio/gdesktopappinfo.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace orvane {
namespace {

// The desktop's own reader must start the program at exactly its path, however odd the path.
TEST(DesktopEntryInstallerGio, TheDesktopStartsTheProgramAtItsPathWhole) {
    testing::TempFolder temp;
    sim::SimFileSystem unused;
    const auto said = temp.path() / "started-as";
    // The started program writes the path it was started by.
    const std::string script = "#!/bin/sh\nprintf '%s' \"$0\" > '" + said.string() + "'\n";
    for (const std::string name : {"plain/orvane", "my apps/orvane", "a \"q\" $HOME `x` \\b/orvane", "100%/orvane",
                                   "tab\there/orvane", "orvane\r", "orvane\v", "orvane\f"}) {
        const auto program = temp.path() / name;
        std::filesystem::create_directories(program.parent_path());
        std::ofstream(program) << script;
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        const DesktopEntryInstaller installer(unused, {temp.path(), temp.path()}, program);
        for (const auto& text : {installer.applicationEntry(), installer.autostartEntry()}) {
            SCOPED_TRACE(text);
            const auto path = temp.path() / "entry.desktop";
            std::ofstream(path) << text;
            GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(path.c_str());
            ASSERT_NE(info, nullptr);
            EXPECT_STREQ(g_app_info_get_name(G_APP_INFO(info)), "Orvane");
            std::filesystem::remove(said);
            GPid pid = 0;
            const auto keepPid = [](GDesktopAppInfo*, GPid started, gpointer out) { *static_cast<GPid*>(out) = started; };
            ASSERT_TRUE(g_desktop_app_info_launch_uris_as_manager(info, nullptr, nullptr, G_SPAWN_DO_NOT_REAP_CHILD,
                                                                  nullptr, nullptr, keepPid, &pid, nullptr));
            g_object_unref(info);
            ASSERT_GT(pid, 0);
            ASSERT_EQ(::waitpid(pid, nullptr, 0), pid);
            std::stringstream startedAs;
            startedAs << std::ifstream(said).rdbuf();
            EXPECT_EQ(startedAs.str(), program.string());
        }
    }
}

} // namespace
} // namespace orvane
