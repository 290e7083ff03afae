/*
 * Checks which program files a desktop entry may start, and which program is picked when there are
 * two candidates. Real files with chosen modes are laid out in a private folder and in the
 * temporary folder, and each path is put to the check, where an empty string means it may be
 * started. The same paths then go in pairs to the factory, whose choice is read back from the text
 * of the autostart entry.
 */
#include "App/Shell/UserDesktopEntries.hpp"
#include "Platform/Linux/TempFolder.hpp"
#include "Platform/Sim/SimFileSystem.hpp"
#include "Support/PrivateFolder.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace orvane {
namespace {

namespace fs = std::filesystem;

// The mode is set outright to 0755 after writing, so the umask has no say and the file has the
// execute bits a new stream-made file lacks.
fs::path program(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "#!/bin/sh\n";
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    return path;
}

// The text opens with the path as it was asked for, while the reason may name another place, such
// as the folder a link leads to.
std::string refusal(const fs::path& program, const std::string& reason) {
    return "Orvane can't be started from " + program.string() + ": " + reason +
           ". Install Orvane and use the installed program.";
}

// A copy in the temporary folder (or in an image mounted there) is gone after the session, and its path is then
// free for any user to fill: no entry may start it.
TEST(UserDesktopEntriesTests, OnlyAProgramNoOtherUserCanSwapMayBeStarted) {
    testing::PrivateFolder safe;
    // Everything under the temporary folder is refused, so the accepted cases need a folder whose
    // own parents pass too.
    ASSERT_EQ(safe.problem(), "");
    testing::TempFolder temp;
    const fs::path inTemp = program(temp.path() / ".mount_x/usr/bin/orvane");
    const fs::path installed = program(safe.path() / "bin/orvane");
    const fs::path open = program(safe.path() / "open/orvane");
    // Mode 1777, as shared temporary folders have: the sticky bit does not make the folder
    // acceptable.
    fs::permissions(safe.path() / "open", fs::perms::all | fs::perms::sticky_bit);
    const fs::path writable = program(safe.path() / "writable/orvane");
    // Adding to 0755 gives 0757 in a folder that is itself closed to others, so the refusal names
    // the file.
    fs::permissions(writable, fs::perms::others_write, fs::perm_options::add);
    std::ofstream(safe.path() / "notes.txt") << "not a program";
    fs::create_directory_symlink(safe.path() / "open", safe.path() / "link");

    const std::string tempRoot = fs::temp_directory_path().string();
    const std::vector<std::pair<fs::path, std::string>> cases{
        {installed, ""},
        {"/bin/sh", ""},
        {inTemp, refusal(inTemp, "other users can change " + fs::canonical(tempRoot).string())},
        {open, refusal(open, "other users can change " + (safe.path() / "open").string())},
        // A link is followed to where the program really lies.
        {safe.path() / "link/orvane",
         refusal(safe.path() / "link/orvane", "other users can change " + (safe.path() / "open").string())},
        {writable, refusal(writable, "other users can change " + writable.string())},
        {safe.path() / "notes.txt", refusal(safe.path() / "notes.txt", "it is not a program file")},
        {safe.path(), refusal(safe.path(), "it is not a program file")},
        {safe.path() / "missing", refusal(safe.path() / "missing", "it is not a program file")},
    };
    for (const auto& [path, expected] : cases) EXPECT_EQ(UserDesktopEntries::problem(path), expected) << path;

    // The installed copy when it may be started, else the running program, else nothing but the reason.
    sim::SimFileSystem files;
    // The leading newline ties the match to the start of a line, so "TryExec=" can't match; the 6
    // skips "\nExec=".
    const auto execOf = [](const DesktopEntryInstaller& entries) {
        const std::string text = entries.autostartEntry();
        const auto start = text.find("\nExec=") + 6;
        return text.substr(start, text.find('\n', start) - start);
    };
    const auto chosen = UserDesktopEntries::make(files, installed, inTemp);
    EXPECT_EQ(chosen.refusal(), "");
    EXPECT_EQ(execOf(chosen), installed.string());
    const auto running = UserDesktopEntries::make(files, safe.path() / "missing", installed);
    EXPECT_EQ(running.refusal(), "");
    EXPECT_EQ(execOf(running), installed.string());
    // With both candidates refused, the reason kept is the running program's, and installing
    // answers with it.
    auto refused = UserDesktopEntries::make(files, open, inTemp);
    EXPECT_EQ(refused.refusal(), UserDesktopEntries::problem(inTemp));
    EXPECT_EQ(refused.installAutostart(), refused.refusal());
}

} // namespace
} // namespace orvane
