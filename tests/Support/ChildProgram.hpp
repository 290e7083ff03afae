#pragma once

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "Support/HelperProcess.hpp"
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
// variables of its own, its output in a log file; a helper, so it ends with the test. It is killed at the end
// unless it has already ended. Signals the test sends reach it as they reach a program started from a desktop,
// whatever the test's own runner ignores (nohup ignores SIGHUP).
class ChildProgram {
public:
    ChildProgram(const std::string& program, const std::vector<std::string>& arguments,
                 const std::map<std::string, std::string>& environment, const std::filesystem::path& log) {
        std::vector<std::string> command{program};
        command.insert(command.end(), arguments.begin(), arguments.end());
        std::vector<std::string> entries;
        for (const auto& [name, value] : environment) entries.push_back(name + "=" + value);
        const int output = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (output < 0) return;
        pid_ = startHelper(command, environmentWith(entries), {output, output, {}});
        ::close(output);
    }
    ~ChildProgram() {
        if (pid_ > 0) endHelper(pid_, SIGKILL);
    }
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    bool isRunning() {
        if (pid_ <= 0 || end_) return false;
        end_ = helperEnded(pid_);
        return !end_;
    }

    // Until the end it keeps its number, even once it has ended: a signal never reaches another process.
    void signal(int number) const {
        if (pid_ > 0) ::kill(pid_, number);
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
        if (!end_ || !end_->exited) return std::nullopt;
        return end_->code;
    }

    // How the program ended, or its state while it runs, for a failure message.
    std::string howItEnded() {
        if (isRunning()) {
            return "still running, " + processState(pid_);
        }
        if (!end_) return "never started";
        if (end_->exited) return "exited with " + std::to_string(end_->code);
        if (end_->code > 0) return std::string("ended by signal ") + ::strsignal(end_->code);
        return "ended";
    }

private:
    pid_t pid_ = -1;
    std::optional<HelperEnd> end_;
};

} // namespace orvane::testing
