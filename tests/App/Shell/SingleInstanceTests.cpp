#include "App/Shell/QtTestApplication.hpp"
#include "App/Shell/SingleInstance.hpp"
#include "Base/Support/Clock.hpp"
#include "Platform/Linux/TempFolder.hpp"
#include "Support/Patience.hpp"

#include <QLocalSocket>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <sys/stat.h>

namespace orvane {
namespace {

using Role = SingleInstance::Role;

constexpr std::string_view kDisplay = ":1";

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override { testing::ensureQtApplication(); }
    std::filesystem::path folder() const { return temp_.path() / "run"; }

    // A later start for `display`, as another process makes it: beside the running program, whose event loop runs
    // meanwhile to answer it.
    Role startBeside(const std::vector<std::string>& arguments, std::string_view display = kDisplay) {
        auto role = std::async(std::launch::async, [&] {
            SingleInstance later(folder(), display, scheduler_);
            const Role result = later.start(arguments);
            if (result != Role::handedOver) ADD_FAILURE() << later.error();
            return result;
        });
        testing::processEventsUntil(
            [&] { return role.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        return role.get();
    }

    testing::TempFolder temp_;
    ManualClock clock_;
    std::shared_ptr<ManualScheduler> scheduler_ = std::make_shared<ManualScheduler>(clock_);
};

TEST_F(SingleInstanceTest, LaterStartsHandTheirArgumentsToTheRunningOne) {
    SingleInstance running(folder(), kDisplay, scheduler_);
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
        SingleInstance first(folder(), kDisplay, scheduler_);
        ASSERT_EQ(first.start({}), Role::primary) << first.error();
    }
    // What a crashed program leaves behind: a socket file nobody listens on.
    std::ofstream(folder() / SingleInstance::nameFor(kDisplay)) << "";
    SingleInstance next(folder(), kDisplay, scheduler_);
    std::vector<std::string> received{"none yet"};
    next.onArguments = [&](const std::vector<std::string>& arguments) { received = arguments; };
    ASSERT_EQ(next.start({}), Role::primary) << next.error();
    EXPECT_EQ(startBeside({"/x.orvanering"}), Role::handedOver);
    EXPECT_EQ(received, std::vector<std::string>{"/x.orvanering"});
}

// Peers that connect and never finish their message (stuck, or hostile) must neither keep the socket busy nor
// silence a real start: the one waiting longest makes way for each newcomer, and all go once their time is up.
TEST_F(SingleInstanceTest, StartsThatNeverFinishMakeWayAndAreDroppedAfterTheirTime) {
    SingleInstance running(folder(), kDisplay, scheduler_);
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
    SingleInstance running(folder(), kDisplay, scheduler_);
    ASSERT_EQ(running.start({}), Role::primary) << running.error();
    running.stopListening();
    ASSERT_FALSE(std::filesystem::exists(folder() / SingleInstance::nameFor(kDisplay)));
    SingleInstance later(folder(), kDisplay, scheduler_);
    EXPECT_EQ(later.start({"/x.orvanering"}), Role::unanswered);
    EXPECT_EQ(later.error(),
              "Orvane is already running for this display but did not take the request within 5 seconds");
}

// Programs for different displays run side by side; each hears only the later starts for its own display, however
// they write it.
TEST_F(SingleInstanceTest, EachDisplayHasARunningProgramOfItsOwn) {
    SingleInstance one(folder(), ":1", scheduler_);
    SingleInstance two(folder(), ":2", scheduler_);
    std::vector<std::string> heardByOne, heardByTwo;
    one.onArguments = [&](const std::vector<std::string>& arguments) { heardByOne = arguments; };
    two.onArguments = [&](const std::vector<std::string>& arguments) { heardByTwo = arguments; };
    ASSERT_EQ(one.start({}), Role::primary) << one.error();
    ASSERT_EQ(two.start({}), Role::primary) << two.error();

    EXPECT_EQ(startBeside({"/x.orvanering"}, "unix:2.0"), Role::handedOver);
    EXPECT_EQ(heardByTwo, std::vector<std::string>{"/x.orvanering"});
    EXPECT_TRUE(heardByOne.empty());

    const std::pair<std::string_view, std::string> names[] = {
        {":1", "instance-:1"},
        {":1.0", "instance-:1"},
        {"unix:1.2", "instance-:1"},
        {"host.example:1.0", "instance-host%2Eexample:1"},
        {"/tmp/.X11-unix/X1", "instance-%2Ftmp%2F%2EX11-unix%2FX1"},
        {"wayland-0", "instance-wayland-0"},
        {"offscreen", "instance-offscreen"},
    };
    for (const auto& [display, name] : names) EXPECT_EQ(SingleInstance::nameFor(display), name) << display;
}

TEST_F(SingleInstanceTest, AFolderOthersCanEnterIsNeverUsed) {
    std::filesystem::create_directory(folder());
    std::filesystem::permissions(folder(), std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                               std::filesystem::perms::group_exec |
                                               std::filesystem::perms::others_read |
                                               std::filesystem::perms::others_exec);
    SingleInstance open(folder(), kDisplay, scheduler_);
    EXPECT_EQ(open.start({}), Role::unavailable);
    EXPECT_EQ(open.error(), folder().string() + " is not a folder private to this user");

    // A link to a private folder is not the folder itself.
    const auto target = temp_.path() / "target";
    std::filesystem::create_directory(target);
    std::filesystem::permissions(target, std::filesystem::perms::owner_all);
    std::filesystem::create_directory_symlink(target, temp_.path() / "link");
    SingleInstance linked(temp_.path() / "link", kDisplay, scheduler_);
    EXPECT_EQ(linked.start({}), Role::unavailable);
}

} // namespace
} // namespace orvane
