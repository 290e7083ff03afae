// The real program's command line: what it prints and how it exits, as a shell or a packager's script sees it.
#include <gtest/gtest.h>

#include "Platform/Linux/TempFolder.hpp"
#include "Support/ChildProgram.hpp"
#include "Support/FileBytes.hpp"
#include "Support/PrivateFolder.hpp"

#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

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
                          "--feel-lab", "--install-desktop-entry", "  -h, --help ", "  -v, --version "}},
        {{"--practice", "--version"}, 0, {"Orvane " ORVANE_VERSION "\n"}},
        // The short options the usage text lists.
        {{"-h"}, 0, {"Usage: orvane", "-v, --version"}},
        {{"-v"}, 0, {"Orvane " ORVANE_VERSION "\n"}},
        {{"--settings", "general", "-v"}, 0, {"Orvane " ORVANE_VERSION "\n"}},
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

// Without a display the program says what is missing in one line and ends with an error, where Qt would abort.
TEST(CommandLine, WithoutADisplayTheProgramSaysSoAndEnds) {
    testing::TempFolder temp;
    struct Case {
        std::vector<std::string> arguments;
        std::string display;
        std::string said;
    };
    const std::vector<Case> cases{
        {{}, "", "orvane: no X display to show the program on: DISPLAY is not set\n"},
        {{"--settings", "general"}, "", "orvane: no X display to show the program on: DISPLAY is not set\n"},
        // A display where no server answers.
        {{}, ":64999", "orvane: cannot open the X display \":64999\" (DISPLAY)\n"},
        // Qt's own option names the display as well.
        {{"-display", ":64998"}, "", "orvane: cannot open the X display \":64998\" (DISPLAY)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments) + " DISPLAY=" + c.display);
        const auto log = temp.path() / "output";
        std::filesystem::remove(log);
        // Qt left to pick its platform, as on a desktop.
        orvane::testing::ChildProgram program(ORVANE_PROGRAM, c.arguments,
                                              {{"DISPLAY", c.display}, {"QT_QPA_PLATFORM", ""}, {"WAYLAND_DISPLAY", ""},
                                               {"XDG_SESSION_TYPE", ""}, {"XDG_RUNTIME_DIR", temp.path().string()}},
                                              log);
        ASSERT_TRUE(program.started());
        EXPECT_EQ(program.waitForExit(), 1);
        std::stringstream output;
        output << std::ifstream(log).rdbuf();
        EXPECT_EQ(output.str(), c.said);
    }
}

// What GIO, as a file manager uses it, takes `file` for, with the user's data in `data` and no system data.
std::string contentType(const std::filesystem::path& file, const std::filesystem::path& data,
                        const std::filesystem::path& log) {
    std::filesystem::remove(log);
    orvane::testing::ChildProgram gio("gio", {"info", "-a", "standard::content-type", file.string()},
                                      {{"XDG_DATA_HOME", data.string()},
                                       {"XDG_DATA_DIRS", (data.parent_path() / "system").string()},
                                       {"GIO_USE_VFS", "local"}},
                                      log);
    EXPECT_EQ(gio.waitForExit(), 0) << testing::readFile(log);
    const std::string said = testing::readFile(log);
    const auto at = said.find("standard::content-type: ");
    if (at == std::string::npos) return said;
    const auto start = at + std::string_view("standard::content-type: ").size();
    return said.substr(start, said.find('\n', start) - start);
}

// The user's own entries need no display. The application-menu entry opens Ring packs, as the installed one does,
// and the user's MIME database learns the type; it is all left out where an installed copy's entry is: under the
// same name it would hide that one. Start at login stays the settings' to turn on. The entry names the program that
// installed it, which must lie where no other user can swap it, and so must the entries: in a folder of the test's
// own, wherever the build lies.
TEST(CommandLine, TheDesktopEntryIsInstalledWithoutADisplayAndNeverHidesAnInstalledOne) {
    testing::TempFolder temp;
    testing::PrivateFolder own;
    ASSERT_EQ(own.problem(), "");
    const auto copy = own.copyOf(ORVANE_PROGRAM);
    ASSERT_FALSE(copy.empty());
    const auto data = own.path() / "data", config = own.path() / "config", system = own.path() / "system";
    const auto menuEntry = data / "applications/app.orvane.Orvane.desktop";
    const auto mimePackage = data / "mime/packages/app.orvane.Orvane.xml";
    const auto autostartEntry = config / "autostart/app.orvane.Orvane.desktop";
    const auto run = [&](const std::string& option) {
        const auto log = temp.path() / "output";
        std::filesystem::remove(log);
        orvane::testing::ChildProgram program(copy.string(), {option},
                                              {{"DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}, {"HOME", temp.path().string()},
                                               {"XDG_DATA_HOME", data.string()}, {"XDG_CONFIG_HOME", config.string()},
                                               {"XDG_DATA_DIRS", system.string()}},
                                              log);
        EXPECT_EQ(program.waitForExit(), 0) << testing::readFile(log);
        return testing::readFile(log);
    };
    const auto pack = temp.path() / "Shared Tools.orvanering";
    std::ofstream(pack) << "{\"rings\": []}\n";
    EXPECT_NE(contentType(pack, data, temp.path() / "gio.log"), "application/x-orvane-ring");

    EXPECT_EQ(run("--install-desktop-entry"), "Installed " + menuEntry.string() + " and the Ring pack type in " +
                                                  mimePackage.string() + "\n\"Open at login\" is in Settings, General\n");
    EXPECT_NE(testing::readFile(menuEntry).find("\nMimeType=application/x-orvane-ring;\n"), std::string::npos);
    EXPECT_EQ(testing::readFile(mimePackage), testing::readFile(ORVANE_SOURCE_DIR "/packaging/app.orvane.Orvane.xml"));
    EXPECT_EQ(contentType(pack, data, temp.path() / "gio.log"), "application/x-orvane-ring");
    EXPECT_FALSE(std::filesystem::exists(autostartEntry));

    std::filesystem::create_directories(system / "applications");
    std::ofstream(system / "applications/app.orvane.Orvane.desktop") << "[Desktop Entry]\n";
    EXPECT_EQ(run("--install-desktop-entry"), "The application menu lists the installed Orvane from " +
                                                  (system / "applications/app.orvane.Orvane.desktop").string() + "\n");
    EXPECT_FALSE(std::filesystem::exists(menuEntry)) << "the earlier entry would hide the installed one";
    EXPECT_FALSE(std::filesystem::exists(mimePackage));
    EXPECT_NE(contentType(pack, data, temp.path() / "gio.log"), "application/x-orvane-ring");

    std::filesystem::create_directories(autostartEntry.parent_path());
    std::ofstream(autostartEntry) << "[Desktop Entry]\n";
    run("--remove-desktop-entry");
    EXPECT_FALSE(std::filesystem::exists(autostartEntry));
}

// A program that lies where other users can change what it holds is never named in an entry: the option says why and
// fails, and writes nothing.
TEST(CommandLine, AProgramOthersCanSwapInstallsNoEntry) {
    testing::TempFolder temp;
    testing::PrivateFolder own;
    ASSERT_EQ(own.problem(), "");
    const auto copy = own.copyOf(ORVANE_PROGRAM, "shared/orvane");
    ASSERT_FALSE(copy.empty());
    std::filesystem::permissions(copy.parent_path(), std::filesystem::perms::all);
    const auto log = temp.path() / "output";
    orvane::testing::ChildProgram program(copy.string(), {"--install-desktop-entry"},
                                          {{"DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}, {"HOME", own.path().string()},
                                           {"XDG_DATA_HOME", (own.path() / "data").string()},
                                           {"XDG_CONFIG_HOME", (own.path() / "config").string()},
                                           {"XDG_DATA_DIRS", (own.path() / "system").string()}},
                                          log);
    EXPECT_EQ(program.waitForExit(), 1);
    EXPECT_EQ(testing::readFile(log), "Orvane can't be started from " + copy.string() + ": other users can change " +
                                          copy.parent_path().string() +
                                          ". Install Orvane and use the installed program.\n");
    EXPECT_FALSE(std::filesystem::exists(own.path() / "data")) << "an entry was written";
    EXPECT_FALSE(std::filesystem::exists(own.path() / "config")) << "an entry was written";
}

// The user's data folder is where the desktop finds the entries it starts: one that leads into a folder other users
// can change (the temporary folder, which anyone may fill once it is emptied, or a folder others may write to) gets
// nothing, and the option says why and fails.
TEST(CommandLine, NoEntryIsWrittenWhereOtherUsersCanChangeIt) {
    testing::TempFolder temp;
    testing::PrivateFolder own;
    ASSERT_EQ(own.problem(), "");
    const auto copy = own.copyOf(ORVANE_PROGRAM);
    ASSERT_FALSE(copy.empty());
    const auto sticky = temp.path() / "sticky", open = own.path() / "open";
    for (const auto& [folder, mode] : {std::pair{sticky, 01777}, std::pair{open, 0777}}) {
        std::filesystem::create_directory(folder);
        ASSERT_EQ(::chmod(folder.c_str(), mode_t(mode)), 0);
    }
    // A link of the user's own, in their private folder, into a folder others may write to.
    std::filesystem::create_directory_symlink(open, own.path() / "link");
    struct Case {
        std::filesystem::path dataHome;
        std::filesystem::path changeable;
    };
    for (const auto& c : {Case{sticky / "data", sticky}, Case{open / "data", open}, Case{own.path() / "link/data", open},
                          Case{open, open}}) {
        for (const std::string option : {"--install-desktop-entry", "--remove-desktop-entry"}) {
            SCOPED_TRACE(c.dataHome.string() + " " + option);
            const auto log = temp.path() / "output";
            std::filesystem::remove(log);
            orvane::testing::ChildProgram program(copy.string(), {option},
                                                  {{"DISPLAY", ""}, {"QT_QPA_PLATFORM", ""},
                                                   {"HOME", own.path().string()},
                                                   {"XDG_DATA_HOME", c.dataHome.string()},
                                                   {"XDG_CONFIG_HOME", (own.path() / "config").string()},
                                                   {"XDG_DATA_DIRS", (own.path() / "system").string()}},
                                                  log);
            EXPECT_EQ(program.waitForExit(), 1);
            EXPECT_EQ(testing::readFile(log), "Orvane writes nothing to " + (c.dataHome / "applications").string() +
                                                  ": other users can change " + c.changeable.string() +
                                                  ". Set XDG_DATA_HOME to a folder of your own.\n");
            EXPECT_TRUE(std::filesystem::is_empty(c.changeable)) << "something was written";
        }
    }
}

// A pipe named as a package in the user's MIME folder keeps the database tool reading for ever: the set-up stops it
// after its time and says so, rather than never ending.
TEST(CommandLine, TheDesktopEntrySetUpEndsWhenTheMimeDatabaseToolHangs) {
    testing::TempFolder temp;
    testing::PrivateFolder own;
    ASSERT_EQ(own.problem(), "");
    const auto copy = own.copyOf(ORVANE_PROGRAM);
    ASSERT_FALSE(copy.empty());
    const auto data = own.path() / "data";
    std::filesystem::create_directories(data / "mime/packages");
    ASSERT_EQ(::mkfifo((data / "mime/packages/blocking.xml").c_str(), 0600), 0);
    const auto log = temp.path() / "output";
    orvane::testing::ChildProgram program(copy.string(), {"--install-desktop-entry"},
                                          {{"DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}, {"HOME", own.path().string()},
                                           {"XDG_DATA_HOME", data.string()},
                                           {"XDG_CONFIG_HOME", (own.path() / "config").string()},
                                           {"XDG_DATA_DIRS", (own.path() / "system").string()}},
                                          log);
    EXPECT_EQ(program.waitForExit(), 1);
    EXPECT_EQ(testing::readFile(log), "update-mime-database did not finish within 10 seconds on " +
                                          (data / "mime").string() +
                                          ", so file managers may not know Ring packs yet\n");
    // The entry itself is in place.
    EXPECT_TRUE(std::filesystem::exists(data / "applications/app.orvane.Orvane.desktop"));
}

// The database tool starts as a program started from the desktop does, with no signal ignored or blocked, whatever
// the program inherited (an ignored SIGPIPE stays ignored across an exec). Whatever it leaves running ends with the
// set-up, so nothing of it holds the program's output open after the program has ended (`… | cat` would wait on it).
TEST(CommandLine, TheMimeDatabaseToolStartsWithDefaultSignalsAndLeavesNothingRunning) {
    testing::TempFolder temp;
    testing::PrivateFolder own;
    ASSERT_EQ(own.problem(), "");
    const auto copy = own.copyOf(ORVANE_PROGRAM);
    ASSERT_FALSE(copy.empty());
    const auto tools = temp.path() / "tools";
    const auto signals = temp.path() / "signals", helper = temp.path() / "helper";
    std::filesystem::create_directories(tools);
    // The shell reads its own masks with its builtins before it starts anything: around each program it starts, the
    // shell blocks every signal until that program runs, so a program reading them would race that moment.
    std::ofstream(tools / "update-mime-database")
        << "#!/bin/sh\nwhile IFS= read -r line; do\n  case \"$line\" in SigIgn:*|SigBlk:*) echo \"$line\" ;; esac\n"
        << "done < /proc/$$/status > '" << signals.string() << "'\nsleep 600 &\necho $! > '" << helper.string()
        << "'\n";
    std::filesystem::permissions(tools / "update-mime-database", std::filesystem::perms::owner_all);
    const auto data = own.path() / "data";
    const auto log = temp.path() / "output";
    const char* path = std::getenv("PATH");
    // Ignored and blocked here, so the program inherits both.
    struct sigaction ignore {}, before {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &before);
    sigset_t blocked, mask;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    ::pthread_sigmask(SIG_BLOCK, &blocked, &mask);
    orvane::testing::ChildProgram program(copy.string(), {"--install-desktop-entry"},
                                          {{"DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}, {"HOME", own.path().string()},
                                           {"PATH", tools.string() + ":" + (path ? path : "/usr/bin:/bin")},
                                           {"XDG_DATA_HOME", data.string()},
                                           {"XDG_CONFIG_HOME", (own.path() / "config").string()},
                                           {"XDG_DATA_DIRS", (own.path() / "system").string()}},
                                          log);
    ::pthread_sigmask(SIG_SETMASK, &mask, nullptr);
    ::sigaction(SIGPIPE, &before, nullptr);
    EXPECT_EQ(program.waitForExit(), 0) << testing::readFile(log);
    // The masks of the tool's shell, signal n at bit n − 1; the C library's own signals above 31 are left out.
    std::istringstream masks(testing::readFile(signals));
    std::map<std::string, unsigned long long> standard;
    for (std::string name, hex; masks >> name >> hex;) standard[name] = std::stoull(hex, nullptr, 16) & 0x7fffffffULL;
    EXPECT_EQ(standard, (std::map<std::string, unsigned long long>{{"SigBlk:", 0}, {"SigIgn:", 0}}))
        << testing::readFile(signals);
    const pid_t helperPid = std::atoi(testing::readFile(helper).c_str());
    ASSERT_GT(helperPid, 0);
    // Ended and reaped (by whoever adopted it), or a zombie waiting for that.
    EXPECT_TRUE(testing::waitUntil(
        [&] {
            const std::string status = testing::readFile("/proc/" + std::to_string(helperPid) + "/stat");
            return status.empty() || status.find(") Z ") != std::string::npos;
        },
        [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }));
    ::kill(helperPid, SIGKILL); // whatever the outcome, nothing of the test stays
}

} // namespace
} // namespace orvane
