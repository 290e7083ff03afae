#pragma once

#include "Support/HelperProcess.hpp"
#include "Support/Patience.hpp"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace orvane::testing {

// A D-Bus daemon of the test's own, a helper that ends with the test; address() is empty when none could be started.
// It counts as started once it has printed its address, which it does once it listens: its socket's file is there a
// moment before, when a client that connects is refused.
class PrivateBus {
public:
    // A session bus as the machine's configuration has it, at an address of its own.
    PrivateBus() : PrivateBus(std::vector<std::string>{"--session", "--address=unix:tmpdir=/tmp"}) {}

    // A daemon started with `options` (its configuration, where it listens) beside --nofork and --print-address,
    // through `runAs` when given (a program that runs it as another user). What it says besides its address goes to
    // `log`, begun afresh, when one is given.
    explicit PrivateBus(const std::vector<std::string>& options, const std::filesystem::path& log = {},
                        const std::vector<std::string>& runAs = {}) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        const int said = log.empty() ? -1 : ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        std::vector<std::string> command(runAs);
        for (const char* argument : {"dbus-daemon", "--nofork", "--print-address"}) command.push_back(argument);
        command.insert(command.end(), options.begin(), options.end());
        pid_ = startHelper(command, environmentWith({}), {fds[1], said, {}});
        ::close(fds[1]);
        if (said >= 0) ::close(said);
        // The pipe ends with the daemon, should it end before it has listened.
        pollfd ready{fds[0], POLLIN, 0};
        char c = 0;
        std::string printed;
        while (pid_ > 0 && ::poll(&ready, 1, int(kPatience.count())) == 1 && ::read(fds[0], &c, 1) == 1 && c != '\n')
            printed += c;
        ::close(fds[0]);
        if (c == '\n') address_ = printed;
    }

    ~PrivateBus() {
        if (pid_ > 0) endHelper(pid_);
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // What it printed: where it listens, and its id.
    const std::string& address() const { return address_; }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    std::string address_;
};

} // namespace orvane::testing
