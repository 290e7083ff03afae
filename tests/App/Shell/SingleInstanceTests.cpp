#include "App/Shell/DataFolderLocks.hpp"
#include "App/Shell/QtTestApplication.hpp"
#include "App/Shell/SingleInstance.hpp"
#include "Base/Support/Clock.hpp"
#include "Base/Support/Log.hpp"
#include "Platform/Linux/LinuxFileSystem.hpp"
#include "Platform/Linux/TempFolder.hpp"
#include "Support/HelperProcess.hpp"
#include "Support/Patience.hpp"
#include "Support/UnchangeableFolder.hpp"

#include <QLocalSocket>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <fcntl.h>
#include <future>
#include <grp.h>
#include <linux/fs.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace orvane {
namespace {

using Role = SingleInstance::Role;

constexpr std::string_view kDisplay = ":1";

// What a start says when the program running for its display does not take its request.
std::string notAnswering(pid_t program) {
    return "Orvane is already running for this display as process " + std::to_string(program) +
           ", but is not answering: it did not take the request within 5 seconds";
}

// What a start says when the program running for its display is of another build: `program` names its program
// file, when that is another than the test's, and `replaced` says it has since been replaced.
std::string anotherBuild(pid_t pid, const std::string& program = {}, bool replaced = false) {
    return "Orvane is already running for this display as process " + std::to_string(pid) + ", but it is " +
           (replaced ? "an earlier" : "another") + " build of Orvane" +
           (program.empty() ? std::string() : " (" + program + (replaced ? ", since replaced" : "") + ")") +
           " that can't take this start's request: quit it (Quit in the menu of its tray icon, or kill " +
           std::to_string(pid) + "), then start Orvane again";
}

// Another user, whose files and processes a test makes as root.
constexpr uid_t kNobody = 65534;

// A process apart from the test's that runs `setUp` and then stays, with what it opened, until the test lets it go:
// one of another user's (nobody), which only root may start, serving with `serve` meanwhile when given; or one of the
// user's that runs another program file (`program`, which only waits), as a running Orvane of another build does,
// keeping what `setUp` opened without close-on-exec.
class OtherProcess {
public:
    enum class Kind { anotherUser, anotherProgram };

    OtherProcess(Kind kind, const std::function<bool()>& setUp, const std::function<void(int stay)>& serve = {},
                 const std::filesystem::path& program = "/bin/cat") {
        int ready[2], stay[2];
        if (::pipe2(ready, O_CLOEXEC) != 0) return;
        if (::pipe2(stay, O_CLOEXEC) != 0) {
            ::close(ready[0]);
            ::close(ready[1]);
            return;
        }
        pid_ = testing::forkHelper([&] {
            ::close(ready[0]);
            ::close(stay[1]);
            const bool done = (kind == Kind::anotherProgram ||
                               (::setgroups(0, nullptr) == 0 && ::setresgid(kNobody, kNobody, kNobody) == 0 &&
                                ::setresuid(kNobody, kNobody, kNobody) == 0)) &&
                              setUp();
            const char answer = done ? 1 : 0;
            (void)!::write(ready[1], &answer, 1);
            if (done && kind == Kind::anotherProgram) {
                // It reads its input, which ends as the test closes its end, and says nothing.
                const int nothing = ::open("/dev/null", O_WRONLY);
                ::dup2(stay[0], STDIN_FILENO);
                ::dup2(nothing, STDOUT_FILENO);
                ::dup2(nothing, STDERR_FILENO);
                ::execl(program.c_str(), "orvane", static_cast<char*>(nullptr));
                return 1;
            }
            if (done && serve) {
                serve(stay[0]);
            } else {
                char ignored = 0;
                (void)!::read(stay[0], &ignored, 1); // until the test closes its end
            }
            return 0;
        });
        ::close(ready[1]);
        ::close(stay[0]);
        stay_ = stay[1];
        char answer = 0;
        ready_ = pid_ > 0 && ::read(ready[0], &answer, 1) == 1 && answer == 1;
        ::close(ready[0]);
        if (ready_ && kind == Kind::anotherProgram) {
            ready_ = testing::waitUntil([&] { return InstanceSocket::otherProgramOf(pid_).has_value(); },
                                       [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); });
        }
    }
    ~OtherProcess() {
        if (stay_ >= 0) ::close(stay_);
        if (pid_ > 0) testing::waitForHelper(pid_);
    }
    OtherProcess(const OtherProcess&) = delete;
    OtherProcess& operator=(const OtherProcess&) = delete;

    // Whether it runs, with `setUp` done (and another program started).
    bool ready() const { return ready_; }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int stay_ = -1;
    bool ready_ = false;
};

// A program that holds what a running Orvane holds and listens where it does, but does with a start's connection
// what the test says: it stays silent, greets otherwise, greets as a build that speaks another exchange, or ends
// once a start has connected, as a program killed then does (its locks and its socket go; the socket's file stays).
class StandIn {
public:
    enum class Manner { silent, greetsOtherwise, greetsAsAnotherBuild, endsOnceConnected };

    StandIn(const SocketAddress& address, Manner manner) : manner_(manner) {
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        listening_ = listener_ >= 0 && ::bind(listener_, address.get(), address.size()) == 0 &&
                     ::listen(listener_, 8) == 0;
        if (listening_) thread_ = std::thread([this] { serve(); });
    }
    ~StandIn() {
        const std::uint64_t one = 1;
        (void)!::write(stop_, &one, sizeof one);
        if (thread_.joinable()) thread_.join();
        end();
        ::close(stop_);
    }
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    // Holds the lock file at `path` as well, as the program for a display does in its private folder.
    bool holdLock(const std::filesystem::path& path) {
        lock_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        return lock_ >= 0 && ::flock(lock_, LOCK_EX | LOCK_NB) == 0;
    }
    bool listening() const { return listening_; }
    // Connections taken, those that have ended, and the bytes they brought.
    int accepted() const { return accepted_; }
    int ended() const { return ended_; }
    std::size_t received() const { return received_; }
    // Waits until each connection taken has ended (the start that made it is done): whether they have.
    bool allEnded() const {
        return testing::waitUntil([&] { return ended_ == accepted_; },
                                 [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); });
    }

private:
    // Waits for `descriptor` or the end of the test: whether `descriptor` is ready.
    bool wait(int descriptor) const {
        pollfd ready[2] = {{descriptor, POLLIN, 0}, {stop_, POLLIN, 0}};
        while (::poll(ready, 2, -1) < 0) {
        }
        return (ready[1].revents & POLLIN) == 0;
    }
    void serve() {
        while (wait(listener_)) {
            const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) continue;
            ++accepted_;
            if (manner_ == Manner::endsOnceConnected) {
                ::close(connection);
                return end();
            }
            if (manner_ == Manner::greetsOtherwise) ::send(connection, "hello\n", 6, MSG_NOSIGNAL);
            if (manner_ == Manner::greetsAsAnotherBuild) ::send(connection, "Orvane instance 2\n", 18, MSG_NOSIGNAL);
            char buffer[256];
            ssize_t got = 0;
            while (wait(connection) && (got = ::recv(connection, buffer, sizeof buffer, 0)) > 0) {
                received_ += std::size_t(got);
            }
            ::close(connection);
            ++ended_;
        }
    }
    void end() {
        if (listener_ >= 0) ::close(std::exchange(listener_, -1));
        if (lock_ >= 0) ::close(std::exchange(lock_, -1));
    }

    Manner manner_;
    int listener_ = -1;
    int lock_ = -1;
    int stop_ = ::eventfd(0, EFD_CLOEXEC);
    bool listening_ = false;
    std::atomic<int> accepted_{0};
    std::atomic<int> ended_{0};
    std::atomic<std::size_t> received_{0};
    std::thread thread_;
};

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override { testing::ensureQtApplication(); }
    std::filesystem::path folder() const { return temp_.path() / "run"; }
    // Where the program for the display listens and what it locks, in the private folder.
    std::filesystem::path socketPath() const { return folder() / SingleInstance::nameFor(kDisplay); }
    std::filesystem::path lockPath() const { return folder() / (SingleInstance::nameFor(kDisplay) + ".lock"); }
    // The private folder, made as a start makes it, for another program to hold its lock and socket.
    void makeFolder() const {
        std::filesystem::create_directory(folder());
        ::chmod(folder().c_str(), 0700);
        ::unlink(socketPath().c_str()); // left by the one before
    }
    // A stand-in holding the lock and listening there; none when it can't.
    std::unique_ptr<StandIn> standIn(StandIn::Manner manner) const {
        makeFolder();
        auto standIn = std::make_unique<StandIn>(*SocketAddress::file(socketPath()), manner);
        if (!standIn->listening() || !standIn->holdLock(lockPath())) return nullptr;
        return standIn;
    }
    std::filesystem::path dataFolder() const { return dataFolder_; }

    // A later start for `display`, as another process makes it: beside the running program, whose event loop runs
    // meanwhile to answer it.
    Role startBeside(const std::vector<std::string>& arguments, std::string_view display = kDisplay) {
        auto role = std::async(std::launch::async, [&] {
            SingleInstance later(folders_, claimFolders_, dataFolder(), display, scheduler_, files_);
            const Role result = later.start(arguments);
            if (result != Role::handedOver) ADD_FAILURE() << later.error();
            return result;
        });
        testing::processEventsUntil(
            [&] { return role.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        return role.get();
    }

    testing::TempFolder temp_;
    std::filesystem::path dataFolder_ = temp_.path() / "data";
    linux_platform::LinuxFileSystem files_;
    // Where the instances look for a private folder, in turn, and for the claim, which every environment finds.
    std::vector<std::filesystem::path> folders_{folder()};
    std::vector<std::filesystem::path> claimFolders_{temp_.path() / "claim"};
    ManualClock clock_;
    std::shared_ptr<ManualScheduler> scheduler_ = std::make_shared<ManualScheduler>(clock_);
};

TEST_F(SingleInstanceTest, LaterStartsHandTheirArgumentsToTheRunningOne) {
    SingleInstance running(folders_, claimFolders_, dataFolder(), kDisplay, scheduler_, files_);
    std::vector<std::vector<std::string>> received;
    running.onArguments = [&](const std::vector<std::string>& arguments) { received.push_back(arguments); };
    ASSERT_EQ(running.start({}), Role::primary) << running.error();

    struct stat info {};
    ASSERT_EQ(::stat(folder().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    const std::vector<std::string> files{"/home/u/Work.orvanering", "/home/u/with space/ü.orvanering"};
    EXPECT_EQ(startBeside(files), Role::handedOver);
    EXPECT_EQ(startBeside({}), Role::handedOver);

    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0], files);
    EXPECT_TRUE(received[1].empty());
}

TEST_F(SingleInstanceTest, TheNextStartTakesOverOnceTheRunningOneEnded) {
    {
        SingleInstance first(folders_, claimFolders_, dataFolder(), kDisplay, scheduler_, files_);
        ASSERT_EQ(first.start({}), Role::primary) << first.error();
    }
    // What a crashed program leaves behind: a socket file nobody listens on.
    std::ofstream(folder() / SingleInstance::nameFor(kDisplay)) << "";
    SingleInstance next(folders_, claimFolders_, dataFolder(), kDisplay, scheduler_, files_);
    std::vector<std::string> received{"none yet"};
    next.onArguments = [&](const std::vector<std::string>& arguments) { received = arguments; };
    ASSERT_EQ(next.start({}), Role::primary) << next.error();
    EXPECT_EQ(startBeside({"/x.orvanering"}), Role::handedOver);
    EXPECT_EQ(received, std::vector<std::string>{"/x.orvanering"});
}

// Peers that connect and never finish their message (stuck, or hostile) must neither keep the socket busy nor
// silence a real start: the one waiting longest makes way for each newcomer, and all go once their time is up.
TEST_F(SingleInstanceTest, StartsThatNeverFinishMakeWayAndAreDroppedAfterTheirTime) {
    SingleInstance running(folders_, claimFolders_, dataFolder(), kDisplay, scheduler_, files_);
    std::vector<std::vector<std::string>> received;
    running.onArguments = [&](const std::vector<std::string>& arguments) { received.push_back(arguments); };
    ASSERT_EQ(running.start({}), Role::primary) << running.error();

    const QString socketPath = QString::fromStdString((folder() / SingleInstance::nameFor(kDisplay)).string());
    std::vector<std::unique_ptr<QLocalSocket>> stuck;
    const auto connected = [&] {
        return std::count_if(stuck.begin(), stuck.end(),
                             [](const auto& s) { return s->state() == QLocalSocket::ConnectedState; });
    };
    for (int i = 0; i <= InstanceListener::kMaxWaitingStarts; ++i) {
        auto& socket = stuck.emplace_back(std::make_unique<QLocalSocket>());
        socket->connectToServer(socketPath);
        ASSERT_TRUE(socket->waitForConnected(int(testing::kPatience.count())));
        socket->write("/half/a/path"); // no closing NUL
        socket->flush();
        // Taken in turn, so which one waited longest is known.
        ASSERT_TRUE(testing::processEventsUntil(
            [&] { return connected() == std::min(i + 1, InstanceListener::kMaxWaitingStarts); }));
    }
    // One more than the limit dropped the first.
    EXPECT_EQ(stuck.front()->state(), QLocalSocket::UnconnectedState);

    // A real start is heard while they crowd the socket, and the next longest waiting made way for it.
    EXPECT_EQ(startBeside({"/x.orvanering"}), Role::handedOver);
    EXPECT_EQ(received, std::vector<std::vector<std::string>>{{"/x.orvanering"}});
    EXPECT_TRUE(testing::processEventsUntil([&] { return connected() == InstanceListener::kMaxWaitingStarts - 1; }));
    EXPECT_EQ(stuck[1]->state(), QLocalSocket::UnconnectedState);

    scheduler_->advance(InstanceListener::kMessageTimeoutSeconds);
    EXPECT_TRUE(testing::processEventsUntil([&] { return connected() == 0; }));
    EXPECT_EQ(received.size(), 1u);
}

// The lock decides which start runs: a later start that cannot reach the running program (its socket gone, or the
// program not answering) says so and never runs beside it, also while the program winds down, its socket gone.
TEST_F(SingleInstanceTest, AStartThatCannotHandOverNeverRunsBesideTheRunningOne) {
    SingleInstance running(folders_, claimFolders_, dataFolder(), kDisplay, scheduler_, files_);
    ASSERT_EQ(running.start({}), Role::primary) << running.error();
    running.stopListening();
    ASSERT_FALSE(std::filesystem::exists(folder() / SingleInstance::nameFor(kDisplay)));
    SingleInstance later(folders_, claimFolders_, dataFolder(), kDisplay, scheduler_, files_);
    EXPECT_EQ(later.start({"/x.orvanering"}), Role::unanswered);
    EXPECT_EQ(later.error(),
              notAnswering(::getpid()));
}

// Two starts on one display may see another environment (a shell from su or ssh has no $XDG_RUNTIME_DIR, another
// may have its own cache folder) and so find different private folders for the lock: they still meet in the data
// folder, and the later one hands over to the running program, however it writes the display, or, once that no
// longer listens, says so and never runs beside it. Another display runs apart on the same data.
TEST_F(SingleInstanceTest, AStartThatFindsAnotherPrivateFolderHandsOverToTheProgramForItsDisplay) {
    SingleInstance running(folders_, claimFolders_, dataFolder(), kDisplay, scheduler_, files_);
    std::vector<std::vector<std::string>> received;
    running.onArguments = [&](const std::vector<std::string>& arguments) { received.push_back(arguments); };
    ASSERT_EQ(running.start({}), Role::primary) << running.error();

    folders_ = {temp_.path() / "other run"};
    EXPECT_EQ(startBeside({"/x.orvanering"}, "unix:1.0"), Role::handedOver);
    EXPECT_EQ(startBeside({}), Role::handedOver);
    EXPECT_EQ(received, (std::vector<std::vector<std::string>>{{"/x.orvanering"}, {}}));

    SingleInstance other(folders_, claimFolders_, dataFolder(), ":2", scheduler_, files_);
    EXPECT_EQ(other.start({}), Role::primary) << other.error();

    running.stopListening();
    SingleInstance later(folders_, claimFolders_, dataFolder(), kDisplay, scheduler_, files_);
    EXPECT_EQ(later.start({"/y.orvanering"}), Role::unanswered);
    EXPECT_EQ(later.error(),
              notAnswering(::getpid()));
}

// Something that is no lock file of the user's in the place of one in the data folder (a folder, a link, a pipe,
// another user's file) would leave the lock to whoever controls it, or to nobody: the first start sets it aside
// under a name of its own, says so, and holds a lock file of its own there, so later starts still hand over or
// end.
TEST_F(SingleInstanceTest, WhatHasALockFilesNameInTheDataFolderIsSetAsideAndTheLockHeld) {
    const bool root = ::geteuid() == 0;
    struct Case {
        std::string name;
        bool needsRoot;
        std::function<void(const std::filesystem::path&)> make;
        std::string what;
    };
    const std::vector<Case> cases{
        {"a folder", false,
         [](const auto& at) {
             std::filesystem::create_directory(at);
             std::ofstream(at / "inside") << "kept";
         },
         "a folder"},
        {"a link", false,
         [this](const auto& at) {
             std::ofstream(temp_.path() / "elsewhere") << "kept";
             std::filesystem::create_symlink(temp_.path() / "elsewhere", at);
         },
         "a link"},
        {"a pipe", false, [](const auto& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }, "not a regular file"},
        {"another user's file", true,
         [](const auto& at) {
             std::ofstream(at) << "theirs";
             ASSERT_EQ(::chmod(at.c_str(), 0666), 0);
             ASSERT_EQ(::chown(at.c_str(), 54321, 54321), 0);
         },
         "another user's file"},
        {"a file of the user's that can't be opened", false,
         [&](const auto& at) {
             std::ofstream(at) << "";
             ASSERT_EQ(::chmod(at.c_str(), 0400), 0);
         },
         root ? "" : "a file Orvane can't open"},
    };
    // Where a start finds no private folder.
    const auto shared = temp_.path() / "shared";
    std::filesystem::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);
    int number = 0;
    for (const auto& c : cases) {
        if (c.needsRoot && !root) continue; // only root can give a file to another user
        if (c.what.empty()) continue;       // root opens any file
        for (const std::string lock : {".orvane-running", ".orvane-running-instance-:1"}) {
            SCOPED_TRACE(c.name + " as " + lock);
            const auto data = temp_.path() / ("data " + std::to_string(++number));
            std::filesystem::create_directory(data);
            c.make(data / lock);
            folders_ = {temp_.path() / ("run " + std::to_string(number))};

            ScopedLogCapture log;
            SingleInstance running(folders_, claimFolders_, data, kDisplay, scheduler_, files_);
            std::vector<std::string> received;
            running.onArguments = [&](const std::vector<std::string>& arguments) { received = arguments; };
            ASSERT_EQ(running.start({}), Role::primary) << running.error();
            struct stat held {};
            ASSERT_EQ(::lstat((data / lock).c_str(), &held), 0);
            EXPECT_TRUE(S_ISREG(held.st_mode) && held.st_uid == ::geteuid());
            std::vector<std::filesystem::path> setAside;
            for (const auto& entry : std::filesystem::directory_iterator(data)) {
                if (entry.path().filename().string().starts_with(lock + "-unreadable-")) setAside.push_back(entry);
            }
            ASSERT_EQ(setAside.size(), 1u);
            if (c.name == "a folder") {
                EXPECT_TRUE(std::filesystem::exists(setAside[0] / "inside"));
            } else if (c.name == "a link") {
                EXPECT_TRUE(std::filesystem::is_symlink(setAside[0]));
            }
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_EQ(log.lines()[0], "Orvane: " + (data / lock).string() + " was " + c.what +
                                          ", not the file Orvane locks so that no second program works on " +
                                          data.string() + "; Orvane set it aside as " +
                                          setAside[0].filename().string());

            // A later start that finds another private folder, or none, meets the lock.
            folders_ = {temp_.path() / ("other run " + std::to_string(number))};
            SingleInstance later(folders_, claimFolders_, data, kDisplay, scheduler_, files_);
            auto role = std::async(std::launch::async, [&] { return later.start({"/x.orvanering"}); });
            testing::processEventsUntil(
                [&] { return role.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
            EXPECT_EQ(role.get(), Role::handedOver) << later.error();
            EXPECT_EQ(received, std::vector<std::string>{"/x.orvanering"});
            SingleInstance withoutFolder({shared / "orvane"}, claimFolders_, data, ":2", scheduler_, files_);
            EXPECT_EQ(withoutFolder.start({}), Role::refused);
        }
    }
}

// Where what has a lock file's name can't be set aside, the start ends and says why, rather than run beside a
// program it could not tell from none.
TEST_F(SingleInstanceTest, AStartThatCannotSetAsideWhatHasALockFilesNameEndsSayingWhy) {
    std::filesystem::create_directory(dataFolder());
    std::filesystem::create_directory(dataFolder() / ".orvane-running");
    testing::UnchangeableFolder unchangeable(dataFolder());
    if (!unchangeable.problem().empty()) GTEST_SKIP() << unchangeable.problem();
    SingleInstance first(folders_, claimFolders_, dataFolder(), kDisplay, scheduler_, files_);
    EXPECT_EQ(first.start({}), Role::refused);
    const auto why = testing::UnchangeableFolder::refusal();
    EXPECT_EQ(first.error(), (dataFolder() / ".orvane-running").string() +
                                 " is a folder, not the file Orvane locks so that no second program works on " +
                                 dataFolder().string() + ", and Orvane couldn't set it aside (" + why + ")");
}

// A clean-up, backup or dotfiles tool may remove or replace the lock files in the data folder while the program runs,
// or leave them read-only: starts that see other environments (and so find other private folders) still find the
// running program, one after another, and none runs beside it.
TEST_F(SingleInstanceTest, TheRunningProgramIsFoundWhateverBecomesOfItsLockFilesInTheDataFolder) {
    const bool root = ::geteuid() == 0;
    struct Case {
        std::string name;
        bool needsRoot;
        std::function<void(const std::filesystem::path&)> change;
    };
    const std::vector<Case> cases{
        {"removed", false, [](const auto& at) { ASSERT_TRUE(std::filesystem::remove(at)); }},
        {"replaced by a folder", false,
         [](const auto& at) {
             ASSERT_TRUE(std::filesystem::remove(at));
             std::filesystem::create_directory(at);
         }},
        {"replaced by another user's file", true,
         [](const auto& at) {
             ASSERT_TRUE(std::filesystem::remove(at));
             std::ofstream(at) << "";
             ASSERT_EQ(::chown(at.c_str(), kNobody, kNobody), 0);
         }},
        {"made read-only", false, [](const auto& at) { ASSERT_EQ(::chmod(at.c_str(), 0400), 0); }},
    };
    for (const auto& c : cases) {
        if (c.needsRoot && !root) continue; // only root can give a file to another user
        SCOPED_TRACE(c.name);
        const auto number = std::to_string(&c - cases.data());
        dataFolder_ = temp_.path() / ("data " + number);
        folders_ = {temp_.path() / ("run " + number)};
        SingleInstance running(folders_, claimFolders_, dataFolder(), kDisplay, scheduler_, files_);
        std::vector<std::vector<std::string>> received;
        running.onArguments = [&](const std::vector<std::string>& arguments) { received.push_back(arguments); };
        ASSERT_EQ(running.start({}), Role::primary) << running.error();
        for (const char* lock : {".orvane-running", ".orvane-running-instance-:1"}) c.change(dataFolder() / lock);

        for (const std::string other : {"a", "b"}) {
            folders_ = {temp_.path() / ("other run " + number + other)};
            EXPECT_EQ(startBeside({"/" + other}), Role::handedOver);
        }
        EXPECT_EQ(received, (std::vector<std::vector<std::string>>{{"/a"}, {"/b"}}));
    }
}

// A lock file the user may only read (0400, as a backup or dotfiles tool may leave it) is opened to read and tested:
// while a program holds it, a start finds it taken, and neither sets it aside as damaged nor makes another.
TEST(DataFolderLocks, AHeldLockFileTheUserMayOnlyReadIsFoundTakenAndLeftAsItIs) {
    testing::TempFolder temp;
    const auto data = temp.path() / "data";
    const std::string name = DataFolderLocks::displayLockName(SingleInstance::nameFor(kDisplay));
    linux_platform::LinuxFileSystem files;
    DataFolderLocks locks(data, files);
    auto running = locks.hold(name, LOCK_EX);
    ASSERT_EQ(running.hold, DataFolderLocks::Hold::held) << running.error;
    ASSERT_EQ(::chmod((data / name).c_str(), 0400), 0);
    const pid_t program = ::getpid();
    const auto check = [&] {
        linux_platform::LinuxFileSystem own;
        const auto later = DataFolderLocks(data, own).hold(name, LOCK_EX);
        EXPECT_EQ(later.hold, DataFolderLocks::Hold::taken) << later.error;
        EXPECT_EQ(later.holder, program);
        std::vector<std::string> entries;
        for (const auto& entry : std::filesystem::directory_iterator(data)) entries.push_back(entry.path().filename());
        EXPECT_EQ(entries, std::vector<std::string>{name});
        return !::testing::Test::HasFailure();
    };
    if (::geteuid() != 0) {
        check();
        return;
    }
    // Root opens any file: the check runs as nobody, on files of theirs.
    ASSERT_EQ(::chmod(temp.path().c_str(), 0711), 0);
    ASSERT_EQ(::chown(data.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chown((data / name).c_str(), kNobody, kNobody), 0);
    OtherProcess nobody(OtherProcess::Kind::anotherUser, check);
    EXPECT_TRUE(nobody.ready()) << "the check as another user failed, as above";

    // Nor does root write to an immutable file: it is opened to read as well.
    ASSERT_EQ(::chown((data / name).c_str(), 0, 0), 0);
    ASSERT_EQ(::chown(data.c_str(), 0, 0), 0);
    const int file = ::open((data / name).c_str(), O_RDONLY | O_CLOEXEC);
    int flags = 0;
    if (::ioctl(file, FS_IOC_GETFLAGS, &flags) != 0 ||
        (flags |= FS_IMMUTABLE_FL, ::ioctl(file, FS_IOC_SETFLAGS, &flags)) != 0) {
        ::close(file);
        GTEST_SKIP() << "this file system can't make a file immutable";
    }
    check();
    flags &= ~FS_IMMUTABLE_FL;
    ::ioctl(file, FS_IOC_SETFLAGS, &flags);
    ::close(file);
}

// A start that is handing over to the running program when that program ends (killed while stopped, say) runs in
// its place.
TEST_F(SingleInstanceTest, AStartWhoseRunningProgramEndsWhileHandingOverRunsInItsPlace) {
    const auto ending = standIn(StandIn::Manner::endsOnceConnected);
    ASSERT_TRUE(ending);
    SingleInstance later(folders_, claimFolders_, dataFolder(), kDisplay, scheduler_, files_);
    std::vector<std::string> received;
    later.onArguments = [&](const std::vector<std::string>& arguments) { received = arguments; };
    ASSERT_EQ(later.start({"/x.orvanering"}), Role::primary) << later.error();
    EXPECT_EQ(startBeside({"/y.orvanering"}), Role::handedOver);
    EXPECT_EQ(received, std::vector<std::string>{"/y.orvanering"});
}

// A program that holds the lock and listens where a start looks but can't take its request (it takes the connection
// and never answers, it is no Orvane, or it is an Orvane that speaks another exchange) is handed nothing: the start
// ends, naming the program and, for another build, how to go on.
TEST_F(SingleInstanceTest, AProgramThatCannotTakeTheRequestIsHandedNothingAndNamed) {
    struct Case {
        StandIn::Manner manner;
        Role role;
        std::string error;
    };
    const Case cases[] = {
        {StandIn::Manner::silent, Role::unanswered, notAnswering(::getpid())},
        {StandIn::Manner::greetsOtherwise, Role::refused,
         "The program listening on " + socketPath().string() + " is not Orvane, so this start hands it nothing"},
        {StandIn::Manner::greetsAsAnotherBuild, Role::refused, anotherBuild(::getpid())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        const auto other = standIn(c.manner);
        ASSERT_TRUE(other);
        SingleInstance later(folders_, claimFolders_, dataFolder(), kDisplay, scheduler_, files_);
        EXPECT_EQ(later.start({"/x.orvanering"}), c.role);
        EXPECT_EQ(later.error(), c.error);
        EXPECT_EQ(other->accepted(), 1);
        EXPECT_TRUE(other->allEnded());
        EXPECT_EQ(other->received(), 0u);
    }
}

// A start beside a running Orvane of an earlier build, which can't take its request however long it waits (one from
// before the greeting, or one that holds the data folder's lock and listens where this build never looks), names it
// as such and says how to go on, and never runs beside it.
TEST_F(SingleInstanceTest, AStartBesideAnEarlierBuildSaysToQuitItFirst) {
    makeFolder();
    const auto cat = std::filesystem::canonical("/bin/cat").string();
    {
        // Before the greeting, a running program waited for the start's arguments, as the start waits for its
        // greeting: the start can only say what it is once the time is up.
        OtherProcess earlier(OtherProcess::Kind::anotherProgram, [&] {
            const int lock = ::open(lockPath().c_str(), O_RDWR | O_CREAT, 0600);
            const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
            const auto address = SocketAddress::file(socketPath());
            return lock >= 0 && ::flock(lock, LOCK_EX | LOCK_NB) == 0 && socket >= 0 &&
                   ::bind(socket, address->get(), address->size()) == 0 && ::listen(socket, 8) == 0;
        });
        ASSERT_TRUE(earlier.ready());
        SingleInstance later(folders_, claimFolders_, dataFolder(), kDisplay, scheduler_, files_);
        EXPECT_EQ(later.start({}), Role::unanswered);
        EXPECT_EQ(later.error(), anotherBuild(earlier.pid(), cat));
    }

    // An earlier build, updated since, reached from another environment: it holds this display's lock in the data
    // folder but listens where this build never looks.
    const auto program = temp_.path() / "orvane";
    std::filesystem::copy_file("/bin/cat", program);
    ASSERT_EQ(::chmod(program.c_str(), 0755), 0);
    const auto displayLock = dataFolder() / DataFolderLocks::displayLockName(SingleInstance::nameFor(kDisplay));
    std::filesystem::create_directory(dataFolder());
    OtherProcess earlier(
        OtherProcess::Kind::anotherProgram,
        [&] {
            const int lock = ::open(displayLock.c_str(), O_RDWR | O_CREAT, 0600);
            return lock >= 0 && ::flock(lock, LOCK_EX | LOCK_NB) == 0;
        },
        {}, program);
    ASSERT_TRUE(earlier.ready());
    const auto programPath = std::filesystem::canonical(program).string();
    std::filesystem::remove(program);
    folders_ = {temp_.path() / "other run"};
    SingleInstance later(folders_, claimFolders_, dataFolder(), kDisplay, scheduler_, files_);
    EXPECT_EQ(later.start({}), Role::refused);
    EXPECT_EQ(later.error(), anotherBuild(earlier.pid(), programPath, true));
}

// Any local user can compute a name in the abstract socket namespace and take it first, such as the one earlier
// builds claimed, orvane/<uid>/<the claim's hash>. However another user holds it, the program starts as it would
// without them and says nothing of it, and starts that see another environment hand over to it, also once its lock
// files in the data folder are gone: none runs beside it.
TEST_F(SingleInstanceTest, AnotherUserOnTheNameEarlierBuildsClaimedChangesNothing) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can run a process as another user";
    const auto serveAsOrvane = [](const int& listener) {
        return [&listener](int stay) {
            for (;;) {
                pollfd ready[2] = {{listener, POLLIN, 0}, {stay, POLLIN, 0}};
                if (::poll(ready, 2, -1) < 0) continue;
                if (ready[1].revents != 0) return;
                const int connection = ::accept(listener, nullptr, nullptr);
                if (connection < 0) continue;
                const std::string greeting = InstanceSocket::greeting();
                ::send(connection, greeting.data(), greeting.size(), MSG_NOSIGNAL);
                char buffer[256];
                while (::recv(connection, buffer, sizeof buffer, 0) > 0) {
                }
                ::send(connection, &InstanceSocket::kTaken, 1, MSG_NOSIGNAL);
                ::close(connection);
            }
        };
    };
    struct Squatter {
        std::string name;
        bool listens;
        int backlog = 8;
        bool answers = false;
    };
    const Squatter squatters[] = {
        {"answering like Orvane", true, 8, true},
        {"listening and never accepting", true},
        {"bound without listening", false},
        {"with a full backlog", true, 0},
    };
    for (const auto& kind : squatters) {
        SCOPED_TRACE(kind.name);
        const auto number = std::to_string(&kind - squatters);
        dataFolder_ = temp_.path() / ("data " + number);
        const auto hash = DataFolderLocks(dataFolder(), files_).claimName(SingleInstance::nameFor(kDisplay)).substr(6);
        const std::string name = "orvane/" + std::to_string(::geteuid()) + "/" + hash;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path + 1, name.data(), name.size());
        const auto size = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
        const auto* at = reinterpret_cast<const sockaddr*>(&address);
        int listener = -1;
        OtherProcess squatter(
            OtherProcess::Kind::anotherUser,
            [&] {
                listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                if (listener < 0 || ::bind(listener, at, size) != 0) return false;
                if (!kind.listens) return true;
                if (::listen(listener, kind.backlog) != 0) return false;
                if (kind.backlog > 0) return true;
                // Filled by connections of its own that it never takes.
                for (int i = 0; i < 64; ++i) {
                    const int waiting = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
                    if (::connect(waiting, at, size) != 0) return errno == EAGAIN;
                }
                return false;
            },
            kind.answers ? serveAsOrvane(listener) : std::function<void(int)>());
        ASSERT_TRUE(squatter.ready());

        ScopedLogCapture log;
        folders_ = {temp_.path() / ("run " + number)};
        SingleInstance running(folders_, claimFolders_, dataFolder(), kDisplay, scheduler_, files_);
        std::vector<std::vector<std::string>> received;
        running.onArguments = [&](const std::vector<std::string>& arguments) { received.push_back(arguments); };
        ASSERT_EQ(running.start({}), Role::primary) << running.error();
        EXPECT_EQ(log.lines(), std::vector<std::string>{});

        folders_ = {temp_.path() / ("other run " + number)};
        EXPECT_EQ(startBeside({"/a"}), Role::handedOver);
        for (const char* lock : {".orvane-running", ".orvane-running-instance-:1"}) {
            ASSERT_TRUE(std::filesystem::remove(dataFolder() / lock));
        }
        folders_ = {temp_.path() / ("another run " + number)};
        EXPECT_EQ(startBeside({"/b"}), Role::handedOver);
        EXPECT_EQ(received, (std::vector<std::vector<std::string>>{{"/a"}, {"/b"}}));
    }
}

// A data folder that can hold no lock file (read-only, or full) can hold none of the user's changes either: the
// program runs and says so, and starts that see other environments still find it.
TEST_F(SingleInstanceTest, InADataFolderThatCanHoldNoLockFileOneProgramRunsAndSaysNothingWillBeSaved) {
    std::filesystem::create_directory(dataFolder());
    testing::UnchangeableFolder unchangeable(dataFolder());
    if (!unchangeable.problem().empty()) GTEST_SKIP() << unchangeable.problem();
    SingleInstance running(folders_, claimFolders_, dataFolder(), kDisplay, scheduler_, files_);
    std::vector<std::string> received;
    running.onArguments = [&](const std::vector<std::string>& arguments) { received = arguments; };
    ASSERT_EQ(running.start({}), Role::unsaved) << running.error();
    EXPECT_EQ(running.error(), "Orvane can't write in " + dataFolder().string() + " (" +
                                   testing::UnchangeableFolder::refusal() + "): nothing Orvane changes will be saved");
    folders_ = {temp_.path() / "other run"};
    EXPECT_EQ(startBeside({"/x.orvanering"}), Role::handedOver);
    EXPECT_EQ(received, std::vector<std::string>{"/x.orvanering"});

    // A start that finds no private folder either has nothing left to hold: it runs without the check, saying why.
    const auto shared = temp_.path() / "shared";
    std::filesystem::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);
    SingleInstance withoutFolder({shared / "orvane"}, claimFolders_, dataFolder(), ":2", scheduler_, files_);
    EXPECT_EQ(withoutFolder.start({}), Role::unavailable);
    EXPECT_EQ(withoutFolder.error(), (shared / "orvane").string() +
                                         " is not private to this user: other users can change " + shared.string() +
                                         "; Orvane can't write in " + dataFolder().string() + " (" +
                                         testing::UnchangeableFolder::refusal() +
                                         "): nothing Orvane changes will be saved");
}

// Any user may open a folder they can read and hold a lock on it: another user holding the data folder so keeps no
// start from setting aside what has a lock file's name, as that start locks a file of its user's instead.
TEST_F(SingleInstanceTest, AnotherUserHoldingTheDataFolderKeepsNoStartFromSettingAnEntryAside) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can run a process as another user";
    ASSERT_EQ(::chmod(temp_.path().c_str(), 0711), 0);
    std::filesystem::create_directory(dataFolder());
    ASSERT_EQ(::chmod(dataFolder().c_str(), 0755), 0); // as the data folder is made
    const auto lock = dataFolder() / ".orvane-running-instance-:1";
    std::filesystem::create_directory(lock);
    OtherProcess holder(OtherProcess::Kind::anotherUser, [&] {
        const int folder = ::open(dataFolder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        return folder >= 0 && ::flock(folder, LOCK_EX | LOCK_NB) == 0;
    });
    ASSERT_TRUE(holder.ready());
    ScopedLogCapture log;
    SingleInstance running(folders_, claimFolders_, dataFolder(), kDisplay, scheduler_, files_);
    ASSERT_EQ(running.start({}), Role::primary) << running.error();
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.lines()[0].starts_with("Orvane: " + lock.string() + " was a folder")) << log.lines()[0];
    struct stat repairLock {};
    ASSERT_EQ(::lstat((dataFolder() / LockEntryRepair::kLockName).c_str(), &repairLock), 0);
    EXPECT_TRUE(S_ISREG(repairLock.st_mode) && repairLock.st_uid == ::geteuid());
    EXPECT_EQ(repairLock.st_mode & 0777, 0600u);
}

// Programs for different displays run side by side; each hears only the later starts for its own display, however
// they write it.
TEST_F(SingleInstanceTest, EachDisplayHasARunningProgramOfItsOwn) {
    SingleInstance one(folders_, claimFolders_, dataFolder(), ":1", scheduler_, files_);
    SingleInstance two(folders_, claimFolders_, dataFolder(), ":2", scheduler_, files_);
    std::vector<std::string> heardByOne, heardByTwo;
    one.onArguments = [&](const std::vector<std::string>& arguments) { heardByOne = arguments; };
    two.onArguments = [&](const std::vector<std::string>& arguments) { heardByTwo = arguments; };
    ASSERT_EQ(one.start({}), Role::primary) << one.error();
    ASSERT_EQ(two.start({}), Role::primary) << two.error();

    EXPECT_EQ(startBeside({"/x.orvanering"}, "unix:2.0"), Role::handedOver);
    EXPECT_EQ(heardByTwo, std::vector<std::string>{"/x.orvanering"});
    EXPECT_TRUE(heardByOne.empty());
}

// The lock and the socket are named after the display itself, not the way it is written: two names for one display
// would let a second program run beside the first.
TEST(SingleInstanceName, IsOneForEveryWayOfWritingTheSameDisplay) {
    const std::pair<std::string_view, std::string> names[] = {
        {":1", "instance-:1"},
        {":1.0", "instance-:1"},
        {"unix:1.2", "instance-:1"},
        {":331", "instance-:331"},
        {":0331", "instance-:331"},
        {":331.0", "instance-:331"},
        {"unix:00331.", "instance-:331"},
        {":0", "instance-:0"},
        {":000", "instance-:0"},
        {"host.example:1.0", "instance-host%2Eexample:1"},
        {"Host.Example:01", "instance-host%2Eexample:1"},
        // Another way to the server, which may be another one (a forwarded display listens there).
        {"localhost:1", "instance-localhost:1"},
        {"/tmp/.X11-unix/X1", "instance-%2Ftmp%2F%2EX11-unix%2FX1"},
        {":1x", "instance-:1x"},
        {"wayland-0", "instance-wayland-0"},
        {"offscreen", "instance-offscreen"},
    };
    for (const auto& [display, name] : names) EXPECT_EQ(SingleInstance::nameFor(display), name) << display;
}

// Another user may make a folder first where they can add entries, or one may be made so that others can enter it:
// such a folder is passed over, with nothing made in it, and the next private one holds the lock. Later starts find
// the same one and hand over, however the passed-over folder changes meanwhile.
TEST_F(SingleInstanceTest, AFolderAnotherUserCouldTakeIsPassedOverForTheNextPrivateOne) {
    const bool root = ::geteuid() == 0;
    constexpr uid_t kAnotherUser = 54321;
    struct Case {
        std::string name;
        bool needsRoot;
        std::function<void(const std::filesystem::path& base, const std::filesystem::path& folder)> make;
    };
    const auto mode = [](const std::filesystem::path& path, mode_t bits) { ASSERT_EQ(::chmod(path.c_str(), bits), 0); };
    const std::vector<Case> cases{
        {"another user's folder", true,
         [](const auto&, const auto& folder) {
             std::filesystem::create_directory(folder);
             ASSERT_EQ(::chown(folder.c_str(), kAnotherUser, kAnotherUser), 0);
         }},
        {"a link to a private folder", false,
         [&](const auto& base, const auto& folder) {
             std::filesystem::create_directory(base / "target");
             mode(base / "target", 0700);
             std::filesystem::create_directory_symlink(base / "target", folder);
         }},
        {"a folder others may enter", false,
         [&](const auto&, const auto& folder) {
             std::filesystem::create_directory(folder);
             mode(folder, 0755);
         }},
        // As the temporary folder is: nobody made it yet, but anyone could have.
        {"in a shared folder with the sticky bit", false, [&](const auto& base, const auto&) { mode(base, 01777); }},
        {"in a folder others may write to", false, [&](const auto& base, const auto&) { mode(base, 0777); }},
        {"in another user's folder", true,
         [](const auto& base, const auto&) { ASSERT_EQ(::chown(base.c_str(), kAnotherUser, kAnotherUser), 0); }},
    };
    for (const auto& c : cases) {
        if (c.needsRoot && !root) continue; // another user's folders are made by chown, which only root may do
        SCOPED_TRACE(c.name);
        const auto base = temp_.path() / ("taken-" + std::to_string(&c - cases.data()));
        const auto taken = base / "orvane";
        const auto own = temp_.path() / ("own-" + std::to_string(&c - cases.data())) / "orvane";
        std::filesystem::create_directory(base);
        mode(base, 0700);
        c.make(base, taken);
        const bool madeBefore = std::filesystem::exists(std::filesystem::symlink_status(taken));
        folders_ = {taken, own};

        SingleInstance running(folders_, claimFolders_, dataFolder(), kDisplay, scheduler_, files_);
        std::vector<std::string> received;
        running.onArguments = [&](const std::vector<std::string>& arguments) { received = arguments; };
        ASSERT_EQ(running.start({}), Role::primary) << running.error();
        EXPECT_TRUE(std::filesystem::exists(own / SingleInstance::nameFor(kDisplay)));
        EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(taken)), madeBefore) << "made where others add";

        EXPECT_EQ(startBeside({"/x.orvanering"}), Role::handedOver);
        EXPECT_EQ(received, std::vector<std::string>{"/x.orvanering"});
    }
}

// Without a private folder for the lock, the data folder decides: the first start holds it alone and runs; any later
// start on it ends with the reason, with a private folder or without, and none runs beside a program that has one.
TEST_F(SingleInstanceTest, WithoutAPrivateFolderOneProgramHoldsTheDataFolderAndLaterStartsEnd) {
    const auto shared = temp_.path() / "shared";
    std::filesystem::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);
    const std::vector<std::filesystem::path> none{shared / "orvane"}, own{folder()};
    const std::string noFolder =
        (shared / "orvane").string() + " is not private to this user: other users can change " + shared.string();
    {
        SingleInstance first(none, claimFolders_, dataFolder(), kDisplay, scheduler_, files_);
        ASSERT_EQ(first.start({}), Role::alone) << first.error();
        EXPECT_EQ(first.error(), noFolder);

        SingleInstance later(none, claimFolders_, dataFolder(), kDisplay, scheduler_, files_);
        EXPECT_EQ(later.start({}), Role::refused);
        EXPECT_EQ(later.error(), "Orvane is already running on " + dataFolder().string() +
                                     ", and this start has no private folder to hand its request over in: " + noFolder);
        // On another display, or where a private folder can be had: still the same data.
        SingleInstance withFolder(own, claimFolders_, dataFolder(), ":2", scheduler_, files_);
        EXPECT_EQ(withFolder.start({}), Role::refused);
        EXPECT_EQ(withFolder.error(), "Orvane is already running on " + dataFolder().string() +
                                          " and cannot be handed this request, as it found no private folder to "
                                          "listen in");
        // Data of its own is no other program's business.
        SingleInstance elsewhere(none, claimFolders_, temp_.path() / "other data", kDisplay, scheduler_, files_);
        EXPECT_EQ(elsewhere.start({}), Role::alone) << elsewhere.error();
    }
    SingleInstance running(own, claimFolders_, dataFolder(), kDisplay, scheduler_, files_);
    ASSERT_EQ(running.start({}), Role::primary) << running.error();
    SingleInstance later(none, claimFolders_, dataFolder(), ":2", scheduler_, files_);
    EXPECT_EQ(later.start({}), Role::refused);
}

} // namespace
} // namespace orvane
