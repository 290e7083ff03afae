#include "Platform/Linux/Ownership/PrivateFolder.hpp"
#include "Platform/Linux/TempFolder.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

namespace orvane::linux_platform {
namespace {

namespace fs = std::filesystem;

// A process of this test's that has ended and been reaped, so its number names none.
pid_t endedProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// What a program leaves behind is named "<what>.<its process>" here.
std::optional<pid_t> leftBy(std::string_view name) {
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    return static_cast<pid_t>(std::stol(std::string(name.substr(dot + 1))));
}

// What a start clears: links of the user's whose programs have ended, and folders of the user's alone that hold only
// such links by the allowed names. Whatever else is there stays, and a link is never followed.
TEST(PrivateFolder, WhatEndedProgramsLeftBehindGoesAndNothingElse) {
    testing::TempFolder temp;
    const fs::path folder = temp.path() / "orvane";
    ASSERT_EQ(preparePrivateFolder(folder), "");
    const std::string ended = std::to_string(endedProcess()), running = std::to_string(::getpid());
    const fs::path kept = temp.path() / "kept";
    fs::create_directory(kept);
    std::ofstream(kept / "file") << "kept";
    const auto linkedFolder = [&](const std::string& name, fs::perms mode, bool extra, bool busIsFile) {
        fs::create_directory(folder / name);
        if (busIsFile) {
            std::ofstream(folder / name / "bus") << "";
        } else {
            fs::create_symlink(kept, folder / name / "bus");
        }
        if (extra) std::ofstream(folder / name / "notes") << "mine";
        fs::permissions(folder / name, mode);
    };
    struct Entry {
        std::string name;
        bool goes;
    };
    const Entry entries[] = {
        {"link." + ended, true},   {"link." + running, false}, {"file." + ended, false},
        {"folder." + ended, true}, {"open." + ended, false},    {"full." + ended, false},
        {"filled." + ended, false}, {"unnamed", false},
    };
    fs::create_symlink(kept, folder / ("link." + ended));
    fs::create_symlink(kept, folder / ("link." + running));
    std::ofstream(folder / ("file." + ended)) << "";
    linkedFolder("folder." + ended, fs::perms::owner_all, false, false);
    linkedFolder("open." + ended, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec, false, false);
    linkedFolder("full." + ended, fs::perms::owner_all, true, false);
    linkedFolder("filled." + ended, fs::perms::owner_all, false, true);
    fs::create_symlink(kept, folder / "unnamed");

    removeLeftBehind(folder, leftBy, {"bus"});

    for (const Entry& entry : entries) {
        EXPECT_EQ(!fs::exists(fs::symlink_status(folder / entry.name)), entry.goes) << entry.name;
    }
    EXPECT_TRUE(fs::exists(kept / "file")) << "a link was followed";
    EXPECT_TRUE(fs::exists(folder / ("full." + ended) / "notes"));
}

// A link of another user's is theirs to clear, even where it names an ended program.
TEST(PrivateFolder, AnotherUsersLinkStays) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can make a link of another user's";
    testing::TempFolder temp;
    const fs::path folder = temp.path() / "orvane";
    ASSERT_EQ(preparePrivateFolder(folder), "");
    const fs::path theirs = folder / ("link." + std::to_string(endedProcess()));
    fs::create_symlink(temp.path(), theirs);
    ASSERT_EQ(::lchown(theirs.c_str(), 65534, 65534), 0);
    removeLeftBehind(folder, leftBy);
    EXPECT_TRUE(fs::exists(fs::symlink_status(theirs)));
}

// A folder to make private is refused in a folder of another user's, and a folder there already that others may
// enter is not taken.
TEST(PrivateFolder, IsMadeOnlyWhereNoOtherUserCanAddEntries) {
    testing::TempFolder temp;
    const fs::path made = temp.path() / "cache" / "orvane";
    EXPECT_EQ(preparePrivateFolder(made), "");
    struct stat info {};
    ASSERT_EQ(::lstat(made.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);

    const fs::path open = temp.path() / "open";
    fs::create_directory(open);
    fs::permissions(open, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    EXPECT_NE(preparePrivateFolder(open), "");

    if (::geteuid() != 0) return;
    const fs::path others = temp.path() / "others";
    fs::create_directory(others);
    ASSERT_EQ(::chown(others.c_str(), 65534, 65534), 0);
    EXPECT_NE(preparePrivateFolder(others / "orvane").find("belongs to another user"), std::string::npos);
    EXPECT_FALSE(fs::exists(others / "orvane"));
}

} // namespace
} // namespace orvane::linux_platform
