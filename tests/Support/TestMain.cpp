// The main of every test program: GoogleTest's, run on a session bus of the program's own.
//
// The code under test reaches for the session bus (GIO, Qt, sd-bus), and so do the programs a test starts. Given no
// address, GIO and libdbus start a bus themselves wherever dbus-launch is installed, one tied to the X server the test
// happens to name: it ends with that server, and GIO's connection to it then ends the test program with SIGTERM in a
// later case. A user's own session bus is no place for tests either. So every test program, and everything it
// starts, talks on a bus of its own that starts no service on demand (tests/Support/session-bus.conf): a test finds
// there only what it put there, whatever the machine runs or has installed. A test that needs a bus of its own still
// starts one (PrivateBus) and names it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

extern char** environ;

namespace {

// Starts the bus and returns its address, or "" when none started. The bus lives until this program has ended,
// however it ends (its last code, a crash, a kill): its keeper waits for the end of a pipe this program holds open,
// and it ends the bus only once the system has closed that pipe with the program's last file. The program's own
// code never sees its bus go.
std::string startSessionBus() {
    int keep[2], said[2];
    if (::pipe2(keep, O_CLOEXEC) != 0) return {};
    if (::pipe2(said, O_CLOEXEC) != 0) {
        ::close(keep[0]);
        ::close(keep[1]);
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, keep[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, said[1], STDOUT_FILENO);
    // The bus's own notes (a root's fd limit it cannot raise) are no test's output.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::string config = std::string("--config-file=") + ORVANE_TEST_SESSION_BUS_CONFIG;
    char program[] = "dbus-run-session";
    char separator[] = "--";
    char shell[] = "sh";
    char command[] = "-c";
    char script[] = "echo \"$DBUS_SESSION_BUS_ADDRESS\"; exec cat >/dev/null";
    char* argv[] = {program, config.data(), separator, shell, command, script, nullptr};
    pid_t keeper = -1;
    const bool started = ::posix_spawnp(&keeper, program, &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(keep[0]);
    ::close(said[1]);
    std::string address;
    char c;
    while (started && ::read(said[0], &c, 1) == 1 && c != '\n') address += c;
    ::close(said[0]);
    // keep[1] stays open, unseen by the programs the tests start (close-on-exec), until this program ends; the
    // keeper, reparented once this program has ended, is reaped by whoever adopts it.
    if (address.empty()) ::close(keep[1]);
    return address;
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the cases runs none of them.
    if (!GTEST_FLAG_GET(list_tests)) {
        const std::string address = startSessionBus();
        if (address.empty()) {
            std::fprintf(stderr, "%s: dbus-run-session started no session bus for the tests "
                                 "(scripts/install-deps installs dbus)\n", argv[0]);
            return 1;
        }
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    }
    return RUN_ALL_TESTS();
}
