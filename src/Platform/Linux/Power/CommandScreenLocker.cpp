#include "Platform/Linux/Power/CommandScreenLocker.hpp"

#include "Base/Support/Log.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <sstream>
#include <thread>

extern char** environ;

namespace orvane::linux_platform {
namespace {

// The executable file `name` in the first folder of `searchPath` that has one, as a shell finds a command: a folder
// or anything else that is no regular file is passed over. Folders named relative to the working folder (an empty
// entry among them) are skipped, as where this program was started from says nothing of what to run.
std::optional<std::string> find(const std::string& name, const std::string& searchPath) {
    std::istringstream folders(searchPath);
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (folder.empty() || folder.front() != '/') continue;
        const std::string path = folder + "/" + name;
        struct stat file {};
        if (::stat(path.c_str(), &file) == 0 && S_ISREG(file.st_mode) && ::access(path.c_str(), X_OK) == 0)
            return path;
    }
    return std::nullopt;
}

// A locker still running this long after it started holds the screen itself (a locker that stays until the user
// unlocks): the screen is locked.
constexpr auto kStillRunningIsLocked = std::chrono::seconds(5);

// Runs the program with its arguments, its input and output on /dev/null, and waits for it: true when it exits
// with success, or still runs after kStillRunningIsLocked. One that stays is reaped by a thread of its own, so
// neither later locks nor quitting wait for the user to unlock.
bool run(const std::string& program, const CommandScreenLocker::Command& command) {
    std::vector<char*> argv;
    for (const std::string& argument : command) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    const auto deadline = std::chrono::steady_clock::now() + kStillRunningIsLocked;
    int status = 0;
    for (;;) {
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (ended < 0 && errno != EINTR) return false;
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::thread([pid] {
        int ignored = 0;
        while (::waitpid(pid, &ignored, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

} // namespace

const std::vector<CommandScreenLocker::Command> CommandScreenLocker::kLockers{
    {"xdg-screensaver", "lock"},   {"xflock4"},          {"light-locker-command", "-l"},
    {"xscreensaver-command", "-lock"}, {"dm-tool", "lock"},
};

CommandScreenLocker::CommandScreenLocker(std::shared_ptr<Scheduler> main, std::string searchPath,
                                         std::vector<Command> commands)
    : calls_(std::move(main), "app.orvane.locker-command", Lockers{std::move(searchPath), std::move(commands)}) {}

void CommandScreenLocker::lock(Answer answered) {
    calls_.ask(
        [](const Lockers& lockers) {
            for (const Command& command : lockers.commands) {
                const auto program = command.empty() ? std::nullopt : find(command.front(), lockers.searchPath);
                if (!program) continue;
                if (run(*program, command)) return true;
                logLine("Orvane: the screen locker " + command.front() + " failed");
            }
            return false;
        },
        std::move(answered));
}

} // namespace orvane::linux_platform
