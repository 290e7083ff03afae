#include "App/Shell/QtTestApplication.hpp"
#include "App/Shell/SingleInstance.hpp"
#include "Base/Support/Clock.hpp"
#include "Platform/Linux/TempFolder.hpp"

#include <QLocalSocket>

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace orvane {
namespace {

using Role = SingleInstance::Role;

constexpr std::string_view kDisplay = ":1";

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override { testing::ensureQtApplication(); }
    std::filesystem::path folder() const { return temp_.path() / "run"; }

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
    SingleInstance second(folder(), kDisplay, scheduler_);
    EXPECT_EQ(second.start(files), Role::handedOver) << second.error();
    SingleInstance third(folder(), kDisplay, scheduler_);
    EXPECT_EQ(third.start({}), Role::handedOver) << third.error();

    ASSERT_TRUE(testing::processEventsUntil([&] { return received.size() == 2; }));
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
    SingleInstance later(folder(), kDisplay, scheduler_);
    EXPECT_EQ(later.start({"/x.orvanering"}), Role::handedOver) << later.error();
    EXPECT_TRUE(testing::processEventsUntil([&] { return received == std::vector<std::string>{"/x.orvanering"}; }));
}

// A peer that connects and never finishes its message (stuck, or hostile) must not keep the socket busy.
TEST_F(SingleInstanceTest, StartsThatNeverFinishAreLimitedAndDroppedAfterTheirTime) {
    SingleInstance running(folder(), kDisplay, scheduler_);
    std::vector<std::vector<std::string>> received;
    running.onArguments = [&](const std::vector<std::string>& arguments) { received.push_back(arguments); };
    ASSERT_EQ(running.start({}), Role::primary) << running.error();

    const QString socketPath = QString::fromStdString((folder() / SingleInstance::nameFor(kDisplay)).string());
    std::vector<std::unique_ptr<QLocalSocket>> stuck;
    for (int i = 0; i <= SingleInstance::kMaxWaitingStarts; ++i) {
        auto& socket = stuck.emplace_back(std::make_unique<QLocalSocket>());
        socket->connectToServer(socketPath);
        ASSERT_TRUE(socket->waitForConnected(2000));
        socket->write("/half/a/path"); // no closing NUL
        socket->flush();
    }
    const auto connected = [&] {
        return std::count_if(stuck.begin(), stuck.end(),
                             [](const auto& s) { return s->state() == QLocalSocket::ConnectedState; });
    };
    // One more than the limit is turned away at once; the others wait.
    ASSERT_TRUE(testing::processEventsUntil([&] { return connected() == SingleInstance::kMaxWaitingStarts; }));

    scheduler_->advance(SingleInstance::kMessageTimeoutSeconds);
    EXPECT_TRUE(testing::processEventsUntil([&] { return connected() == 0; }));
    EXPECT_TRUE(received.empty());

    // With them gone, a real start is heard again.
    SingleInstance later(folder(), kDisplay, scheduler_);
    EXPECT_EQ(later.start({"/x.orvanering"}), Role::handedOver) << later.error();
    EXPECT_TRUE(testing::processEventsUntil([&] { return received.size() == 1; }));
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

    SingleInstance later(folder(), "unix:2.0", scheduler_);
    EXPECT_EQ(later.start({"/x.orvanering"}), Role::handedOver) << later.error();
    ASSERT_TRUE(testing::processEventsUntil([&] { return !heardByTwo.empty(); }));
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
