#include "App/Shell/QtTestApplication.hpp"
#include "App/Shell/SingleInstance.hpp"
#include "Base/Support/Clock.hpp"
#include "Base/Support/Log.hpp"
#include "Platform/Linux/LinuxFileSystem.hpp"
#include "Platform/Linux/TempFolder.hpp"
#include "Support/Patience.hpp"

#include <QLocalSocket>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <fcntl.h>
#include <future>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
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

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override { testing::ensureQtApplication(); }
    std::filesystem::path folder() const { return temp_.path() / "run"; }
    std::filesystem::path dataFolder() const { return temp_.path() / "data"; }

    // A later start for `display`, as another process makes it: beside the running program, whose event loop runs
    // meanwhile to answer it.
    Role startBeside(const std::vector<std::string>& arguments, std::string_view display = kDisplay) {
        auto role = std::async(std::launch::async, [&] {
            SingleInstance later(folders_, dataFolder(), display, scheduler_, files_);
            const Role result = later.start(arguments);
            if (result != Role::handedOver) ADD_FAILURE() << later.error();
            return result;
        });
        testing::processEventsUntil(
            [&] { return role.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        return role.get();
    }

    testing::TempFolder temp_;
    linux_platform::LinuxFileSystem files_;
    // Where the instances look for a private folder, in turn.
    std::vector<std::filesystem::path> folders_{folder()};
    ManualClock clock_;
    std::shared_ptr<ManualScheduler> scheduler_ = std::make_shared<ManualScheduler>(clock_);
};

TEST_F(SingleInstanceTest, LaterStartsHandTheirArgumentsToTheRunningOne) {
    SingleInstance running(folders_, dataFolder(), kDisplay, scheduler_, files_);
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
        SingleInstance first(folders_, dataFolder(), kDisplay, scheduler_, files_);
        ASSERT_EQ(first.start({}), Role::primary) << first.error();
    }
    // What a crashed program leaves behind: a socket file nobody listens on.
    std::ofstream(folder() / SingleInstance::nameFor(kDisplay)) << "";
    SingleInstance next(folders_, dataFolder(), kDisplay, scheduler_, files_);
    std::vector<std::string> received{"none yet"};
    next.onArguments = [&](const std::vector<std::string>& arguments) { received = arguments; };
    ASSERT_EQ(next.start({}), Role::primary) << next.error();
    EXPECT_EQ(startBeside({"/x.orvanering"}), Role::handedOver);
    EXPECT_EQ(received, std::vector<std::string>{"/x.orvanering"});
}

// Peers that connect and never finish their message (stuck, or hostile) must neither keep the socket busy nor
// silence a real start: the one waiting longest makes way for each newcomer, and all go once their time is up.
TEST_F(SingleInstanceTest, StartsThatNeverFinishMakeWayAndAreDroppedAfterTheirTime) {
    SingleInstance running(folders_, dataFolder(), kDisplay, scheduler_, files_);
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
    SingleInstance running(folders_, dataFolder(), kDisplay, scheduler_, files_);
    ASSERT_EQ(running.start({}), Role::primary) << running.error();
    running.stopListening();
    ASSERT_FALSE(std::filesystem::exists(folder() / SingleInstance::nameFor(kDisplay)));
    SingleInstance later(folders_, dataFolder(), kDisplay, scheduler_, files_);
    EXPECT_EQ(later.start({"/x.orvanering"}), Role::unanswered);
    EXPECT_EQ(later.error(),
              notAnswering(::getpid()));
}

// Two starts on one display may see another environment (a shell from su or ssh has no $XDG_RUNTIME_DIR, another
// may have its own cache folder) and so find different private folders for the lock: they still meet in the data
// folder, and the later one hands over to the running program, however it writes the display, or, once that no
// longer listens, says so and never runs beside it. Another display runs apart on the same data.
TEST_F(SingleInstanceTest, AStartThatFindsAnotherPrivateFolderHandsOverToTheProgramForItsDisplay) {
    SingleInstance running(folders_, dataFolder(), kDisplay, scheduler_, files_);
    std::vector<std::vector<std::string>> received;
    running.onArguments = [&](const std::vector<std::string>& arguments) { received.push_back(arguments); };
    ASSERT_EQ(running.start({}), Role::primary) << running.error();

    folders_ = {temp_.path() / "other run"};
    EXPECT_EQ(startBeside({"/x.orvanering"}, "unix:1.0"), Role::handedOver);
    EXPECT_EQ(startBeside({}), Role::handedOver);
    EXPECT_EQ(received, (std::vector<std::vector<std::string>>{{"/x.orvanering"}, {}}));

    SingleInstance other(folders_, dataFolder(), ":2", scheduler_, files_);
    EXPECT_EQ(other.start({}), Role::primary) << other.error();

    running.stopListening();
    SingleInstance later(folders_, dataFolder(), kDisplay, scheduler_, files_);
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
            SingleInstance running(folders_, data, kDisplay, scheduler_, files_);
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
            SingleInstance later(folders_, data, kDisplay, scheduler_, files_);
            auto role = std::async(std::launch::async, [&] { return later.start({"/x.orvanering"}); });
            testing::processEventsUntil(
                [&] { return role.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
            EXPECT_EQ(role.get(), Role::handedOver) << later.error();
            EXPECT_EQ(received, std::vector<std::string>{"/x.orvanering"});
            SingleInstance withoutFolder({shared / "orvane"}, data, ":2", scheduler_, files_);
            EXPECT_EQ(withoutFolder.start({}), Role::refused);
        }
    }
}

// Where what has a lock file's name can't be set aside, the start ends and says why, rather than run beside a
// program it could not tell from none.
TEST_F(SingleInstanceTest, AStartThatCannotSetAsideWhatHasALockFilesNameEndsSayingWhy) {
    std::filesystem::create_directory(dataFolder());
    std::filesystem::create_directory(dataFolder() / ".orvane-running");
    // A folder nobody may change: read-only to its user, and, as root changes anything, immutable as well.
    ASSERT_EQ(::chmod(dataFolder().c_str(), 0555), 0);
    struct Immutable {
        std::filesystem::path path;
        int folder = -1;
        ~Immutable() {
            ::chmod(path.c_str(), 0700); // so the test's folder can go
            int flags = 0;
            if (folder >= 0 && ::ioctl(folder, FS_IOC_GETFLAGS, &flags) == 0) {
                flags &= ~FS_IMMUTABLE_FL;
                ::ioctl(folder, FS_IOC_SETFLAGS, &flags);
            }
            if (folder >= 0) ::close(folder);
        }
    } immutable{dataFolder()};
    if (::geteuid() == 0) {
        immutable.folder = ::open(dataFolder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        int flags = 0;
        if (::ioctl(immutable.folder, FS_IOC_GETFLAGS, &flags) != 0 ||
            (flags |= FS_IMMUTABLE_FL, ::ioctl(immutable.folder, FS_IOC_SETFLAGS, &flags)) != 0) {
            GTEST_SKIP() << "this file system or process can't make a folder immutable, and root changes any other";
        }
    }
    SingleInstance first(folders_, dataFolder(), kDisplay, scheduler_, files_);
    EXPECT_EQ(first.start({}), Role::refused);
    const auto why = std::string(::geteuid() == 0 ? "Operation not permitted" : "Permission denied");
    EXPECT_EQ(first.error(), (dataFolder() / ".orvane-running").string() +
                                 " is a folder, not the file Orvane locks so that no second program works on " +
                                 dataFolder().string() + ", and Orvane couldn't set it aside (" + why + ")");
}

// Programs for different displays run side by side; each hears only the later starts for its own display, however
// they write it.
TEST_F(SingleInstanceTest, EachDisplayHasARunningProgramOfItsOwn) {
    SingleInstance one(folders_, dataFolder(), ":1", scheduler_, files_);
    SingleInstance two(folders_, dataFolder(), ":2", scheduler_, files_);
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

        SingleInstance running(folders_, dataFolder(), kDisplay, scheduler_, files_);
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
        SingleInstance first(none, dataFolder(), kDisplay, scheduler_, files_);
        ASSERT_EQ(first.start({}), Role::alone) << first.error();
        EXPECT_EQ(first.error(), noFolder);

        SingleInstance later(none, dataFolder(), kDisplay, scheduler_, files_);
        EXPECT_EQ(later.start({}), Role::refused);
        EXPECT_EQ(later.error(), "Orvane is already running on " + dataFolder().string() +
                                     ", and this start has no private folder to hand its request over in: " + noFolder);
        // On another display, or where a private folder can be had: still the same data.
        SingleInstance withFolder(own, dataFolder(), ":2", scheduler_, files_);
        EXPECT_EQ(withFolder.start({}), Role::refused);
        EXPECT_EQ(withFolder.error(), "Orvane is already running on " + dataFolder().string() +
                                          " and cannot be handed this request, as it found no private folder to "
                                          "listen in");
        // Data of its own is no other program's business.
        SingleInstance elsewhere(none, temp_.path() / "other data", kDisplay, scheduler_, files_);
        EXPECT_EQ(elsewhere.start({}), Role::alone) << elsewhere.error();
    }
    SingleInstance running(own, dataFolder(), kDisplay, scheduler_, files_);
    ASSERT_EQ(running.start({}), Role::primary) << running.error();
    SingleInstance later(none, dataFolder(), ":2", scheduler_, files_);
    EXPECT_EQ(later.start({}), Role::refused);
}

} // namespace
} // namespace orvane
