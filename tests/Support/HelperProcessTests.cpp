// What a test starts ends with the test program, however it ends; a bus of the test's is up once it listens; an
// interrupt of the test script ends the test programs under way.
// Google Test before the X headers, whose macros (None, Bool) would rewrite its names.
#include <gtest/gtest.h>

#include "Platform/Linux/Audio/PulseTestServer.hpp"
#include "Platform/Linux/TempFolder.hpp"
#include "Platform/Linux/X11/X11TestClients.hpp"
#include "Support/BusAt.hpp"
#include "Support/ChildProgram.hpp"
#include "Support/FileBytes.hpp"
#include "Support/HelperProcess.hpp"
#include "Support/Patience.hpp"
#include "Support/PrivateBus.hpp"
#include "Support/TestXServer.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace orvane::testing {
namespace {

// A process as /proc shows it; its start tells it from a later process of the same number.
struct Process {
    pid_t pid = 0;
    std::string start;
    std::string name;
};

// The fields of /proc/PID/stat that follow the name (the state first, then the parent); empty once it is gone.
std::vector<std::string> statFields(pid_t pid) {
    const std::string text = readFile("/proc/" + std::to_string(pid) + "/stat");
    const auto name = text.rfind(')');
    if (name == std::string::npos) return {};
    std::istringstream rest(text.substr(name + 1));
    std::vector<std::string> fields;
    for (std::string field; rest >> field;) fields.push_back(field);
    return fields;
}

constexpr size_t kParent = 1, kStart = 19;

Process described(pid_t pid) {
    const auto fields = statFields(pid);
    std::string name = readFile("/proc/" + std::to_string(pid) + "/comm");
    if (!name.empty()) name.pop_back();
    return {pid, fields.size() > kStart ? fields[kStart] : "", name};
}

// Every process that descends from `root` now.
std::vector<Process> descendants(pid_t root) {
    std::multimap<pid_t, pid_t> children;
    std::error_code error;
    for (auto entry = std::filesystem::directory_iterator("/proc", error);
         entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const auto fields = statFields(std::stoi(name));
        if (fields.size() > kStart) children.emplace(std::stoi(fields[kParent]), std::stoi(name));
    }
    std::vector<Process> found;
    std::vector<pid_t> parents{root};
    while (!parents.empty()) {
        const pid_t parent = parents.back();
        parents.pop_back();
        for (auto [child, end] = children.equal_range(parent); child != end; ++child) {
            found.push_back(described(child->second));
            parents.push_back(child->second);
        }
    }
    return found;
}

// Whether `process` still runs: not gone, not ended awaiting its reaping, not replaced by a later one.
bool runs(const Process& process) {
    const auto fields = statFields(process.pid);
    return fields.size() > kStart && fields[0] != "Z" && fields[kStart] == process.start;
}

std::string named(const std::vector<Process>& processes) {
    std::string names;
    for (const auto& process : processes) names += " " + process.name + " (" + std::to_string(process.pid) + ")";
    return names;
}

std::vector<Process> stillRunning(const std::vector<Process>& processes) {
    std::vector<Process> running;
    std::copy_if(processes.begin(), processes.end(), std::back_inserter(running), runs);
    return running;
}

// Ends a helper the case started once the case is over, whatever its outcome.
struct EndsWithTheCase {
    pid_t pid;
    ~EndsWithTheCase() { endHelper(pid, SIGKILL); }
};

// Reads what comes through a pipe, a moment at a time, as a test runner does; knows when every writer has closed it.
class PipeReader {
public:
    explicit PipeReader(int fd) : fd_(fd) {}
    ~PipeReader() { ::close(fd_); }
    PipeReader(const PipeReader&) = delete;
    PipeReader& operator=(const PipeReader&) = delete;

    // Reads what came within a moment.
    void turn() {
        pollfd ready{fd_, POLLIN, 0};
        char chunk[4096];
        if (closed_ || ::poll(&ready, 1, 10) != 1) return;
        const ssize_t got = ::read(fd_, chunk, sizeof chunk);
        if (got > 0) said_.append(chunk, size_t(got));
        closed_ = got == 0;
    }
    bool closed() const { return closed_; }
    const std::string& said() const { return said_; }

private:
    int fd_;
    bool closed_ = false;
    std::string said_;
};

// Starts a helper of every kind (one from a thread that has ended since, one a shell with a command of its own in
// the background, a fork of the test's own code), says so in the file the case below names, and waits to be killed.
// That case runs it in a test program of its own.
TEST(HelperProcesses, DISABLED_StartEveryKindAndWaitToBeKilled) {
    const char* ready = std::getenv("ORVANE_HELPERS_STARTED");
    ASSERT_NE(ready, nullptr) << "run by EndWithATestProgramKilledFromOutside only";
    TestXServer x;
    PulseTestServer pulse;
    PrivateBus bus;
    TempFolder folder;
    std::unique_ptr<ChildProgram> program;
    std::thread([&] {
        program = std::make_unique<ChildProgram>("sleep", std::vector<std::string>{"600"},
                                                 std::map<std::string, std::string>{}, folder.path() / "sleep.log");
    }).join();
    std::unique_ptr<X11TestClients> clients;
    if (x.problem().empty()) {
        clients = std::make_unique<X11TestClients>(x);
        clients->spawnProcess();
    }
    const pid_t shell = pulse.startClient("sh", {"-c", "sleep 600 & exec sleep 600"});
    const pid_t forked = forkHelper([] {
        for (;;) ::pause();
    });
    std::string problems = x.problem() + pulse.problem();
    if (bus.address().empty()) problems += "dbus-daemon did not start";
    if (!program->started() || shell <= 0 || forked <= 0) problems += "sleep, sh or a fork did not start";
    std::ofstream(std::string(ready) + ".part") << problems;
    std::filesystem::rename(std::string(ready) + ".part", ready);
    for (;;) ::pause();
}

// A test program killed from outside leaves none of the helpers it started running, and none of them holds its
// output open: a test runner waits for that to close.
TEST(HelperProcesses, EndWithATestProgramKilledFromOutside) {
    TempFolder folder;
    const auto started = folder.path() / "started";
    int output[2];
    ASSERT_EQ(::pipe2(output, O_CLOEXEC), 0);
    PipeReader said(output[0]);
    const pid_t test = startHelper({std::filesystem::read_symlink("/proc/self/exe").string(),
                                    "--gtest_also_run_disabled_tests",
                                    "--gtest_filter=HelperProcesses.DISABLED_StartEveryKindAndWaitToBeKilled"},
                                   environmentWith({"ORVANE_HELPERS_STARTED=" + started.string()}),
                                   {output[1], output[1], {}});
    ::close(output[1]);
    ASSERT_GT(test, 0);
    const EndsWithTheCase ends{test};
    const auto turn = [&] { said.turn(); };
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(started) || helperEnded(test); }, turn))
        << said.said();
    ASSERT_TRUE(std::filesystem::exists(started)) << said.said();
    if (const auto problems = readFile(started); !problems.empty()) GTEST_SKIP() << problems;

    const auto helpers = descendants(test);
    const std::string self = described(test).name;
    for (const std::string name : {"Xvfb", "openbox", "pulseaudio", "dbus-daemon", "sleep", self.c_str()}) {
        EXPECT_TRUE(std::any_of(helpers.begin(), helpers.end(), [&](const Process& p) { return p.name == name; }))
            << name << " is not among the test program's helpers:" << named(helpers);
    }
    const auto link = [](pid_t pid, int fd) {
        std::error_code error;
        return std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd), error)
            .string();
    };
    for (const auto& helper : helpers) {
        // A fork runs the test's own code, and tells its failures where the test does.
        if (helper.name == self) continue;
        for (const int fd : {STDOUT_FILENO, STDERR_FILENO})
            EXPECT_NE(link(helper.pid, fd), link(test, STDOUT_FILENO)) << helper.name << " has the test's output";
    }

    ::kill(test, SIGKILL);
    EXPECT_TRUE(waitUntil([&] { return said.closed(); }, turn)) << "the test program's output stayed open";
    EXPECT_TRUE(waitUntil([&] { return stillRunning(helpers).empty(); }, turn))
        << "left running:" << named(stillRunning(helpers));
    for (const auto& left : stillRunning(helpers)) ::kill(left.pid, SIGKILL);
}

// A bus at a fixed socket is up once its daemon listens, which the daemon says by printing its address: the socket's
// file is there a moment before, when a client that connects is refused. The daemon here is a stand-in, whose file
// is there well before it listens, for as long as the test wants.
TEST(BusAt, IsUpOnceItsDaemonHasPrintedItsAddress) {
    TempFolder folder;
    const auto socket = folder.path() / "bus";
    const auto go = folder.path() / "go";
    std::ofstream(folder.path() / "dbus-daemon") << R"(#!/bin/sh
for option; do case $option in --address=unix:path=*) socket=${option#*=unix:path=} ;; esac; done
: >"$socket"
until [ -e "$GO" ]; do sleep 0.01; done
echo "unix:path=$socket,guid=00000000000000000000000000000000"
exec sleep 600
)";
    std::filesystem::permissions(folder.path() / "dbus-daemon", std::filesystem::perms::owner_all);
    const std::string path = std::getenv("PATH");
    ::setenv("PATH", (folder.path().string() + ":" + path).c_str(), 1);
    ::setenv("GO", go.c_str(), 1);
    std::atomic<bool> started{false};
    std::optional<bool> listened;
    std::thread starting([&] {
        BusAt bus("unix:path=" + socket.string(), folder.path() / "bus.log");
        listened = bus.isUp() && std::filesystem::exists(go);
        started = true;
    });
    const auto moment = [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); };
    EXPECT_TRUE(waitUntil([&] { return std::filesystem::exists(socket); }, moment));
    // A bus that took the file for its daemon listening would be up now: a moment lets it show.
    waitUntil([&] { return started.load(); }, moment, std::chrono::milliseconds(500));
    std::ofstream{go};
    starting.join();
    ::setenv("PATH", path.c_str(), 1);
    ::unsetenv("GO");
    EXPECT_EQ(listened, true) << "the bus was up before its daemon listened";
}

// An interrupt of the test script (Ctrl-C in its terminal, or a kill) ends the run under way, ctest and the test
// programs it started, whichever way the script runs the suite. The script runs as it is, in a copy of the checkout
// whose ctest is a stand-in, with a test program under way, and whose build has nothing to do.
TEST(TestScript, AnInterruptEndsTheTestProgramsUnderWay) {
    struct Case {
        const char* name;
        std::vector<std::string> options;
        int signal;
        bool toTheTerminalsGroup;
    };
    const Case cases[] = {
        {"Ctrl-C", {}, SIGINT, true},
        {"a kill", {}, SIGTERM, false},
        {"Ctrl-C, loaded", {"--loaded", "1"}, SIGINT, true},
        {"a kill, loaded", {"--loaded", "1"}, SIGTERM, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder checkout;
        const auto scripts = checkout.path() / "scripts";
        const auto bin = checkout.path() / "bin";
        std::filesystem::create_directories(scripts);
        std::filesystem::create_directories(bin);
        std::filesystem::copy_file(std::filesystem::path(ORVANE_SOURCE_DIR) / "scripts" / "test", scripts / "test");
        const auto write = [](const std::filesystem::path& path, const std::string& text) {
            std::ofstream(path) << text;
            std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        };
        write(scripts / "install-deps", "#!/bin/sh\nexit 0\n");
        write(bin / "cmake", "#!/bin/sh\nexit 0\n");
        // ctest under way with a test program, started as ctest starts one (every signal at its default): it says
        // which processes they are, and waits.
        const auto run = checkout.path() / "run";
        write(bin / "ctest", R"(#!/bin/sh
env --default-signal sleep 600 &
echo "$$ $!" >"$RUN.part" && mv "$RUN.part" "$RUN"
wait
)");
        std::vector<std::string> command{"bash", (scripts / "test").string()};
        command.insert(command.end(), c.options.begin(), c.options.end());
        const int log = ::open((checkout.path() / "log").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        const pid_t script = startHelper(
            command, environmentWith({"PATH=" + bin.string() + ":" + std::getenv("PATH"), "RUN=" + run.string()}),
            {log, log, {}});
        ::close(log);
        ASSERT_GT(script, 0);
        const EndsWithTheCase ends{script};
        const auto moment = [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); };
        ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(run) || helperEnded(script); }, moment))
            << readFile(checkout.path() / "log");
        std::istringstream said(readFile(run));
        pid_t ctest = 0, program = 0;
        said >> ctest >> program;
        std::vector<Process> underWay{described(ctest), described(program)};
        underWay[1].name = "its test program";

        // The terminal sends Ctrl-C's SIGINT to its foreground process group, the script's.
        ::kill(c.toTheTerminalsGroup ? -script : script, c.signal);
        EXPECT_TRUE(waitUntil([&] { return helperEnded(script).has_value(); }, moment)) << "the script ran on";
        EXPECT_TRUE(waitUntil([&] { return stillRunning(underWay).empty(); }, moment))
            << "left running:" << named(stillRunning(underWay)) << "\n" << readFile(checkout.path() / "log");
        for (const auto& left : stillRunning(underWay)) ::kill(left.pid, SIGKILL);
    }
}

} // namespace
} // namespace orvane::testing
