#include "App/Shell/QtTestApplication.hpp"
#include "App/Shell/SingleInstance.hpp"
#include "Base/Support/Clock.hpp"
#include "Platform/Linux/TempFolder.hpp"
#include "Support/Patience.hpp"

#include <QLocalSocket>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {
namespace {

using Role = SingleInstance::Role;

constexpr std::string_view kDisplay = ":1";

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override { testing::ensureQtApplication(); }
    std::filesystem::path folder() const { return temp_.path() / "run"; }
    std::filesystem::path dataFolder() const { return temp_.path() / "data"; }

    // A later start for `display`, as another process makes it: beside the running program, whose event loop runs
    // meanwhile to answer it.
    Role startBeside(const std::vector<std::string>& arguments, std::string_view display = kDisplay) {
        auto role = std::async(std::launch::async, [&] {
            SingleInstance later(folders_, dataFolder(), display, scheduler_);
            const Role result = later.start(arguments);
            if (result != Role::handedOver) ADD_FAILURE() << later.error();
            return result;
        });
        testing::processEventsUntil(
            [&] { return role.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        return role.get();
    }

    testing::TempFolder temp_;
    // Where the instances look for a private folder, in turn.
    std::vector<std::filesystem::path> folders_{folder()};
    ManualClock clock_;
    std::shared_ptr<ManualScheduler> scheduler_ = std::make_shared<ManualScheduler>(clock_);
};

TEST_F(SingleInstanceTest, LaterStartsHandTheirArgumentsToTheRunningOne) {
    SingleInstance running(folders_, dataFolder(), kDisplay, scheduler_);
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
        SingleInstance first(folders_, dataFolder(), kDisplay, scheduler_);
        ASSERT_EQ(first.start({}), Role::primary) << first.error();
    }
    // What a crashed program leaves behind: a socket file nobody listens on.
    std::ofstream(folder() / SingleInstance::nameFor(kDisplay)) << "";
    SingleInstance next(folders_, dataFolder(), kDisplay, scheduler_);
    std::vector<std::string> received{"none yet"};
    next.onArguments = [&](const std::vector<std::string>& arguments) { received = arguments; };
    ASSERT_EQ(next.start({}), Role::primary) << next.error();
    EXPECT_EQ(startBeside({"/x.orvanering"}), Role::handedOver);
    EXPECT_EQ(received, std::vector<std::string>{"/x.orvanering"});
}

// Peers that connect and never finish their message (stuck, or hostile) must neither keep the socket busy nor
// silence a real start: the one waiting longest makes way for each newcomer, and all go once their time is up.
TEST_F(SingleInstanceTest, StartsThatNeverFinishMakeWayAndAreDroppedAfterTheirTime) {
    SingleInstance running(folders_, dataFolder(), kDisplay, scheduler_);
    std::vector<std::vector<std::string>> received;
    running.onArguments = [&](const std::vector<std::string>& arguments) { received.push_back(arguments); };
    ASSERT_EQ(running.start({}), Role::primary) << running.error();

    const QString socketPath = QString::fromStdString((folder() / SingleInstance::nameFor(kDisplay)).string());
    std::vector<std::unique_ptr<QLocalSocket>> stuck;
    const auto connected = [&] {
        return std::count_if(stuck.begin(), stuck.end(),
                             [](const auto& s) { return s->state() == QLocalSocket::ConnectedState; });
    };
    for (int i = 0; i <= SingleInstance::kMaxWaitingStarts; ++i) {
        auto& socket = stuck.emplace_back(std::make_unique<QLocalSocket>());
        socket->connectToServer(socketPath);
        ASSERT_TRUE(socket->waitForConnected(int(testing::kPatience.count())));
        socket->write("/half/a/path"); // no closing NUL
        socket->flush();
        // Taken in turn, so which one waited longest is known.
        ASSERT_TRUE(testing::processEventsUntil(
            [&] { return connected() == std::min(i + 1, SingleInstance::kMaxWaitingStarts); }));
    }
    // One more than the limit dropped the first.
    EXPECT_EQ(stuck.front()->state(), QLocalSocket::UnconnectedState);

    // A real start is heard while they crowd the socket, and the next longest waiting made way for it.
    EXPECT_EQ(startBeside({"/x.orvanering"}), Role::handedOver);
    EXPECT_EQ(received, std::vector<std::vector<std::string>>{{"/x.orvanering"}});
    EXPECT_TRUE(testing::processEventsUntil([&] { return connected() == SingleInstance::kMaxWaitingStarts - 1; }));
    EXPECT_EQ(stuck[1]->state(), QLocalSocket::UnconnectedState);

    scheduler_->advance(SingleInstance::kMessageTimeoutSeconds);
    EXPECT_TRUE(testing::processEventsUntil([&] { return connected() == 0; }));
    EXPECT_EQ(received.size(), 1u);
}

// The lock decides which start runs: a later start that cannot reach the running program (its socket gone, or the
// program not answering) says so and never runs beside it, also while the program winds down, its socket gone.
TEST_F(SingleInstanceTest, AStartThatCannotHandOverNeverRunsBesideTheRunningOne) {
    SingleInstance running(folders_, dataFolder(), kDisplay, scheduler_);
    ASSERT_EQ(running.start({}), Role::primary) << running.error();
    running.stopListening();
    ASSERT_FALSE(std::filesystem::exists(folder() / SingleInstance::nameFor(kDisplay)));
    SingleInstance later(folders_, dataFolder(), kDisplay, scheduler_);
    EXPECT_EQ(later.start({"/x.orvanering"}), Role::unanswered);
    EXPECT_EQ(later.error(),
              "Orvane is already running for this display but did not take the request within 5 seconds");
}

// Programs for different displays run side by side; each hears only the later starts for its own display, however
// they write it.
TEST_F(SingleInstanceTest, EachDisplayHasARunningProgramOfItsOwn) {
    SingleInstance one(folders_, dataFolder(), ":1", scheduler_);
    SingleInstance two(folders_, dataFolder(), ":2", scheduler_);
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

        SingleInstance running(folders_, dataFolder(), kDisplay, scheduler_);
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
        SingleInstance first(none, dataFolder(), kDisplay, scheduler_);
        ASSERT_EQ(first.start({}), Role::alone) << first.error();
        EXPECT_EQ(first.error(), noFolder);

        SingleInstance later(none, dataFolder(), kDisplay, scheduler_);
        EXPECT_EQ(later.start({}), Role::refused);
        EXPECT_EQ(later.error(), "Orvane is already running on " + dataFolder().string() +
                                     ", and this start has no private folder to hand its request over in: " + noFolder);
        // On another display, or where a private folder can be had: still the same data.
        SingleInstance withFolder(own, dataFolder(), ":2", scheduler_);
        EXPECT_EQ(withFolder.start({}), Role::refused);
        EXPECT_EQ(withFolder.error(), "Orvane is already running on " + dataFolder().string() +
                                          " and cannot be handed this request, as it found no private folder to "
                                          "listen in");
        // Data of its own is no other program's business.
        SingleInstance elsewhere(none, temp_.path() / "other data", kDisplay, scheduler_);
        EXPECT_EQ(elsewhere.start({}), Role::alone) << elsewhere.error();
    }
    SingleInstance running(own, dataFolder(), kDisplay, scheduler_);
    ASSERT_EQ(running.start({}), Role::primary) << running.error();
    SingleInstance later(none, dataFolder(), ":2", scheduler_);
    EXPECT_EQ(later.start({}), Role::refused);
}

} // namespace
} // namespace orvane
