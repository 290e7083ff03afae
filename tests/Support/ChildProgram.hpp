#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Support/Patience.hpp"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace orvane::testing {

// A process's state as /proc gives it ("T (stopped)"), for a failure message.
inline std::string processState(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("State:", 0) == 0) return line.substr(line.find_first_not_of(" \t", 6));
    }
    return "gone";
}

// A program of the test's own (the real app, a peer program) started with the test's environment plus some
// variables of its own, its output in a log file. It is killed at the end unless it has already ended.
class ChildProgram {
public:
    ChildProgram(const std::string& program, const std::vector<std::string>& arguments,
                 const std::map<std::string, std::string>& environment, const std::filesystem::path& log) {
        std::vector<std::string> args{program};
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry(*e);
            if (!environment.count(entry.substr(0, entry.find('=')))) env.push_back(entry);
        }
        for (const auto& [name, value] : environment) env.push_back(name + "=" + value);
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        // The signals the test sends are handled as a program started from a desktop handles them, whatever the
        // test's own runner ignores (nohup ignores SIGHUP, and an ignored signal stays ignored across exec).
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        for (int number : {SIGHUP, SIGINT, SIGTERM}) sigaddset(&defaults, number);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        if (posix_spawnp(&pid_, program.c_str(), &actions, &attributes, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    ~ChildProgram() {
        if (isRunning()) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    bool isRunning() {
        if (pid_ <= 0 || status_) return false;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) != pid_) return true;
        status_ = status;
        return false;
    }

    void signal(int number) const {
        if (pid_ > 0 && !status_) ::kill(pid_, number);
    }

    // Whether a signal has stopped the program (its state in /proc).
    bool isStopped() const {
        std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
        const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // "pid (name) state …": the state follows the last ')'.
        const auto end = text.rfind(')');
        return end != std::string::npos && end + 2 < text.size() && text[end + 2] == 'T';
    }

    // The exit code once the program has ended by itself within `limit`; nothing when it is still running or was
    // ended by a signal.
    std::optional<int> waitForExit(std::chrono::milliseconds limit = kPatience) {
        waitUntil([&] { return !isRunning(); }, [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); },
                  limit);
        if (!status_ || !WIFEXITED(*status_)) return std::nullopt;
        return WEXITSTATUS(*status_);
    }

    // How the program ended, or its state while it runs, for a failure message.
    std::string howItEnded() {
        if (isRunning()) {
            return "still running, " + processState(pid_);
        }
        if (!status_) return "never started";
        if (WIFEXITED(*status_)) return "exited with " + std::to_string(WEXITSTATUS(*status_));
        if (WIFSIGNALED(*status_)) return std::string("ended by signal ") + ::strsignal(WTERMSIG(*status_));
        return "ended";
    }

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

} // namespace orvane::testing
