#include "App/Shell/QtTestApplication.hpp"
#include "App/Shell/SingleInstance.hpp"
#include "Platform/Linux/TempFolder.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace orvane {
namespace {

using Role = SingleInstance::Role;

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override { testing::ensureQtApplication(); }
    std::filesystem::path folder() const { return temp_.path() / "run"; }

    testing::TempFolder temp_;
};

TEST_F(SingleInstanceTest, LaterStartsHandTheirArgumentsToTheRunningOne) {
    SingleInstance running(folder());
    std::vector<std::vector<std::string>> received;
    running.onArguments = [&](const std::vector<std::string>& arguments) { received.push_back(arguments); };
    ASSERT_EQ(running.start({}), Role::primary) << running.error();

    struct stat info {};
    ASSERT_EQ(::stat(folder().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    const std::vector<std::string> files{"/home/u/Work.orvanering", "/home/u/with space/ü.orvanering"};
    SingleInstance second(folder());
    EXPECT_EQ(second.start(files), Role::handedOver) << second.error();
    SingleInstance third(folder());
    EXPECT_EQ(third.start({}), Role::handedOver) << third.error();

    ASSERT_TRUE(testing::processEventsUntil([&] { return received.size() == 2; }));
    EXPECT_EQ(received[0], files);
    EXPECT_TRUE(received[1].empty());
}

TEST_F(SingleInstanceTest, TheNextStartTakesOverOnceTheRunningOneEnded) {
    {
        SingleInstance first(folder());
        ASSERT_EQ(first.start({}), Role::primary) << first.error();
    }
    // What a crashed program leaves behind: a socket file nobody listens on.
    std::ofstream(folder() / "instance") << "";
    SingleInstance next(folder());
    std::vector<std::string> received{"none yet"};
    next.onArguments = [&](const std::vector<std::string>& arguments) { received = arguments; };
    ASSERT_EQ(next.start({}), Role::primary) << next.error();
    SingleInstance later(folder());
    EXPECT_EQ(later.start({"/x.orvanering"}), Role::handedOver) << later.error();
    EXPECT_TRUE(testing::processEventsUntil([&] { return received == std::vector<std::string>{"/x.orvanering"}; }));
}

TEST_F(SingleInstanceTest, AFolderOthersCanEnterIsNeverUsed) {
    std::filesystem::create_directory(folder());
    std::filesystem::permissions(folder(), std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                               std::filesystem::perms::group_exec |
                                               std::filesystem::perms::others_read |
                                               std::filesystem::perms::others_exec);
    SingleInstance open(folder());
    EXPECT_EQ(open.start({}), Role::unavailable);
    EXPECT_EQ(open.error(), folder().string() + " is not a folder private to this user");

    // A link to a private folder is not the folder itself.
    const auto target = temp_.path() / "target";
    std::filesystem::create_directory(target);
    std::filesystem::permissions(target, std::filesystem::perms::owner_all);
    std::filesystem::create_directory_symlink(target, temp_.path() / "link");
    SingleInstance linked(temp_.path() / "link");
    EXPECT_EQ(linked.start({}), Role::unavailable);
}

} // namespace
} // namespace orvane
