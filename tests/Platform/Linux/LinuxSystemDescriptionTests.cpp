/*
 * Checks the system description against a written os-release file and the host's own uname, so
 * only the distribution's name is fixed in advance.
 */
#include "Platform/Linux/LinuxSystemDescription.hpp"

#include "TempFolder.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/utsname.h>

namespace orvane::linux_platform {
namespace {

TEST(LinuxSystemDescription, NamesTheDistributionKernelAndUser) {
    testing::TempFolder folder;
    const auto osRelease = folder.path() / "os-release";
    // The temporary stream closes as this statement ends, so the text is in the file before
    // describeSystem reads it.
    std::ofstream(osRelease) << "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n";
    utsname names{};
    ASSERT_EQ(::uname(&names), 0);

    const SystemDescription description = describeSystem(osRelease);
    EXPECT_EQ(description.systemVersion, std::string("Debian GNU/Linux 12 (bookworm), kernel ") + names.release);
    EXPECT_EQ(description.architecture, names.machine);
    // These vary with the account running the test, so only their presence is checked.
    EXPECT_FALSE(description.homeFolder.empty());
    EXPECT_FALSE(description.loginName.empty());

    // Without os-release the system is still named.
    EXPECT_EQ(describeSystem(folder.path() / "missing").systemVersion.rfind("Linux, kernel ", 0), 0u);
}

} // namespace
} // namespace orvane::linux_platform
