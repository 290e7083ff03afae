#pragma once

#include "Support/Patience.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

extern char** environ;

namespace orvane::testing {

// The helpers a test starts (servers, buses, the program under test, its peers) end with the test program however
// it ends: its last case, a crash, a kill from outside. Each helper leads a process group of its own, and a keeper,
// a process the test program forks once, ends every group still standing once the test program's end of a socket
// has closed, which the system does when the program has ended, whatever ended it. A helper tells the keeper its
// group before it runs, so no kill comes too early to be seen. The group takes in what the helper starts itself (a
// shell's commands, a daemon's children) as long as they stay in it. No program a test starts gets the test
// program's standard streams: one that outlived it would hold its output open, and the test runner waits for that
// to close.

// How a helper ended: by itself, with an exit code, or by a signal.
struct HelperEnd {
    bool exited = false;
    int code = 0; // the exit code, or the signal's number
};

// Where a helper's standard output and error go: a descriptor of the test's (a log, a pipe), or -1 for /dev/null.
// Standard input is /dev/null. `kept` are further descriptors it keeps under their numbers; it gets no other.
struct HelperStreams {
    int output = -1;
    int errors = -1;
    std::vector<int> kept;
};

namespace helper_detail {

// The keeper's life: it collects the groups of the helpers still running (a positive number starts one, its
// negative ends it) until the test program's end of `socket` has closed, and then kills them. Only calls that are
// safe in the child of a program with threads.
[[noreturn]] inline void keep(int socket) {
    // Its own group, which a Ctrl-C in the terminal or a test runner's kill of the tests' group does not reach: it
    // has to outlast the test program.
    ::setpgid(0, 0);
    for (int number : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGTSTP, SIGTTIN, SIGTTOU, SIGPIPE, SIGUSR1, SIGUSR2})
        ::signal(number, SIG_IGN);
    ::prctl(PR_SET_NAME, "test-keeper");
    const int link = ::fcntl(socket, F_DUPFD, 3);
    const int nothing = ::open("/dev/null", O_RDWR);
    for (int fd = 0; fd <= 2; ++fd) ::dup2(nothing, fd);
    ::dup2(link, 3);
    // Nothing else of the test program's stays open through it (a pipe a test waits to see closed, its output).
    ::close_range(4, ~0U, 0);
    constexpr int kMost = 4096; // far more helpers than a test program runs at once
    pid_t groups[kMost];
    int count = 0;
    for (;;) {
        pid_t message = 0;
        const ssize_t got = ::recv(3, &message, sizeof message, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got != sizeof message) break;
        if (message > 0 && count < kMost) {
            groups[count++] = message;
        } else {
            for (int i = 0; i < count; ++i) {
                if (groups[i] == -message) {
                    groups[i] = groups[--count];
                    break;
                }
            }
        }
    }
    for (int i = 0; i < count; ++i) ::kill(-groups[i], SIGKILL);
    ::_exit(0);
}

// This program's end of the keeper's socket, the keeper started the first time; -1 when it could not be.
inline int keeper() {
    static const int link = [] {
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return -1;
        const pid_t pid = ::fork();
        if (pid == 0) keep(ends[1]);
        ::close(ends[1]);
        if (pid < 0) {
            ::close(ends[0]);
            return -1;
        }
        return ends[0];
    }();
    return link;
}

inline void tellKeeper(pid_t message) { (void)::send(keeper(), &message, sizeof message, MSG_NOSIGNAL); }

} // namespace helper_detail

// The path of `program`: as given when it names a folder, else the first in PATH that may be run; empty when none.
inline std::filesystem::path findProgram(const std::string& program) {
    if (program.find('/') != std::string::npos) return ::access(program.c_str(), X_OK) == 0 ? program : "";
    const char* path = std::getenv("PATH");
    const std::string dirs = path ? path : "/usr/bin:/bin";
    for (size_t start = 0; start <= dirs.size();) {
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        const auto candidate = std::filesystem::path(dirs.substr(start, end - start)) / program;
        if (end > start && ::access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

// This program's environment with `entries` ("NAME=VALUE") in place of any of the same name.
inline std::vector<std::string> environmentWith(const std::vector<std::string>& entries) {
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        const auto name = entry.substr(0, entry.find('=') + 1);
        bool replaced = false;
        for (const auto& given : entries) replaced = replaced || given.rfind(name, 0) == 0;
        if (!replaced) environment.push_back(entry);
    }
    environment.insert(environment.end(), entries.begin(), entries.end());
    return environment;
}

// Starts `command` (its program by path or by name in PATH, then its arguments) with `environment` as a helper of
// the test: every signal at its default and none blocked, as a program started from the desktop has them, whatever
// the test's runner ignores. Its process identifier, or -1 when it could not be started (the program is missing).
inline pid_t startHelper(const std::vector<std::string>& command, const std::vector<std::string>& environment,
                         const HelperStreams& streams = {}) {
    const int keeper = helper_detail::keeper();
    const auto program = command.empty() ? std::filesystem::path() : findProgram(command.front());
    if (keeper < 0 || program.empty()) return -1;
    std::vector<char*> argv, envp;
    for (const auto& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const int nothing = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    int report[2];
    if (nothing < 0 || ::pipe2(report, O_CLOEXEC) != 0) {
        if (nothing >= 0) ::close(nothing);
        return -1;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only calls that are safe in the child of a program with threads, up to the exec.
        ::setpgid(0, 0);
        const pid_t self = ::getpid();
        (void)::send(keeper, &self, sizeof self, MSG_NOSIGNAL);
        struct sigaction defaults {};
        defaults.sa_handler = SIG_DFL;
        for (int number = 1; number < NSIG; ++number) ::sigaction(number, &defaults, nullptr);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::dup2(nothing, STDIN_FILENO);
        ::dup2(streams.output >= 0 ? streams.output : nothing, STDOUT_FILENO);
        ::dup2(streams.errors >= 0 ? streams.errors : nothing, STDERR_FILENO);
        ::close_range(STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC);
        for (const int fd : streams.kept) ::fcntl(fd, F_SETFD, 0);
        ::execve(program.c_str(), argv.data(), envp.data());
        const int error = errno;
        (void)!::write(report[1], &error, sizeof error);
        const pid_t gone = -self;
        (void)::send(keeper, &gone, sizeof gone, MSG_NOSIGNAL);
        ::_exit(127);
    }
    ::close(report[1]);
    ::close(nothing);
    // The report's pipe closes with the exec; the child writes into it when the exec failed.
    int error = 0;
    ssize_t got;
    while ((got = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    if (pid > 0 && got > 0) ::waitpid(pid, nullptr, 0);
    return pid > 0 && got == 0 ? pid : -1;
}

// Runs `body` in a fork of the test program as a helper of the test: it leads a group of its own that ends with the
// test program, and ends with what `body` returns (0 when it returns nothing), unless `body` ends it first. It keeps the test's output, where its failures are told, for it
// runs the test's own code; it starts no helper of its own. Its process identifier, or -1 when it could not be
// started. Only calls that are safe in the child of a program with threads belong in `body` when the test runs more
// threads than its own.
template <typename Body>
pid_t forkHelper(Body&& body) {
    const int keeper = helper_detail::keeper();
    if (keeper < 0) return -1;
    std::fflush(nullptr); // or the fork would print again what is waiting to be printed
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);
        const pid_t self = ::getpid();
        (void)::send(keeper, &self, sizeof self, MSG_NOSIGNAL);
        // The keeper sees the test program's end once the program's end of its socket has closed: a fork must not
        // hold it open. Its number stays taken, so that nothing else is sent there.
        const int nothing = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        ::dup3(nothing, keeper, O_CLOEXEC);
        ::close(nothing);
        if constexpr (std::is_void_v<decltype(body())>) {
            body();
            ::_exit(0);
        } else {
            ::_exit(body());
        }
    }
    return pid;
}

namespace helper_detail {

// What waitid() tells of helper `pid` without reaping it: whether it is still this program's to reap (a handler of
// SIGCHLD, or a wait for any child, may have reaped it), and in `info` how it ended (si_pid 0 while it runs).
inline bool look(pid_t pid, siginfo_t& info, int how = WNOHANG) {
    info = {};
    return ::waitid(P_PID, id_t(pid), &info, WEXITED | WNOWAIT | how) == 0;
}

inline HelperEnd endOf(const siginfo_t& info) { return {info.si_code == CLD_EXITED, info.si_status}; }

} // namespace helper_detail

// How helper `pid` ended, or nothing while it runs. It stays unreaped until endHelper(), so that its number, which
// is its group's too, is no other process's meanwhile.
inline std::optional<HelperEnd> helperEnded(pid_t pid) {
    siginfo_t info;
    if (!helper_detail::look(pid, info)) return HelperEnd{};
    if (info.si_pid == 0) return std::nullopt;
    return helper_detail::endOf(info);
}

// Ends helper `pid` with `signal` (or, should it outlast a few seconds, with SIGKILL), then whatever remains of its
// group, and reaps it. How it ended.
inline HelperEnd endHelper(pid_t pid, int signal = SIGTERM) {
    siginfo_t info;
    // One reaped elsewhere has left nothing to end, and its number may be another process's by now.
    if (!helper_detail::look(pid, info)) {
        helper_detail::tellKeeper(-pid);
        return {};
    }
    if (info.si_pid == 0) {
        ::kill(pid, SIGCONT); // a stopped helper would never see the request
        ::kill(pid, signal);
        waitUntil([&] { return helperEnded(pid).has_value(); },
                  [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }, std::chrono::seconds(5));
    }
    ::kill(-pid, SIGKILL);
    const bool ended = helper_detail::look(pid, info, 0);
    helper_detail::tellKeeper(-pid);
    ::waitpid(pid, nullptr, 0);
    return ended ? helper_detail::endOf(info) : HelperEnd{};
}

// Waits up to `patience` for helper `pid` to end by itself, and reaps it: how it ended, or nothing when it still
// ran, and was then killed.
inline std::optional<HelperEnd> waitForHelper(pid_t pid, std::chrono::milliseconds patience = kPatience) {
    const bool ended = waitUntil([&] { return helperEnded(pid).has_value(); },
                                 [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }, patience);
    const HelperEnd end = endHelper(pid, SIGKILL);
    if (!ended) return std::nullopt;
    return end;
}

// Runs `command` to its end, its output nowhere; whether it succeeded within the tests' patience.
inline bool runHelper(const std::vector<std::string>& command,
                      const std::vector<std::string>& environment = environmentWith({})) {
    const pid_t pid = startHelper(command, environment);
    if (pid <= 0) return false;
    const auto end = waitForHelper(pid);
    return end && end->exited && end->code == 0;
}

} // namespace orvane::testing
