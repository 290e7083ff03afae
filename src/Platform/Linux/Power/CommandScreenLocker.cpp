#include "Platform/Linux/Power/CommandScreenLocker.hpp"

#include "Base/Support/Log.hpp"
#include "Platform/Linux/Process/ChildProcess.hpp"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <sstream>
#include <thread>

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

// A locker needs a moment to fail or to put its lock screen up; with less time left than this, none is started.
constexpr auto kLeastTime = std::chrono::milliseconds(500);

// Runs the program with its arguments, its input and output on /dev/null, and waits for it: true when it exits
// with success, or still runs at `deadline`: a locker that stays until the user unlocks holds the screen itself.
// One that stays is reaped by a thread of its own, so neither later locks nor quitting wait for the user to unlock.
bool run(const std::string& program, const CommandScreenLocker::Command& command, TimedScreenLocker::Deadline deadline) {
    pid_t pid = -1;
    if (ChildProcess::start(program, command, ChildProcess::Output::discarded, pid) != 0) return false;
    if (const auto status = ChildProcess::waitUntil(pid, deadline))
        return WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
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

void CommandScreenLocker::lockBy(Deadline deadline, Answer answered) {
    calls_.ask(
        [deadline](const Lockers& lockers) {
            for (const Command& command : lockers.commands) {
                const auto program = command.empty() ? std::nullopt : find(command.front(), lockers.searchPath);
                if (!program) continue;
                if (std::chrono::steady_clock::now() + kLeastTime > deadline) {
                    logLine("Orvane: no time was left to run the screen locker " + command.front());
                    return false;
                }
                if (run(*program, command, deadline)) return true;
                logLine("Orvane: the screen locker " + command.front() + " failed");
            }
            return false;
        },
        std::move(answered));
}

} // namespace orvane::linux_platform
