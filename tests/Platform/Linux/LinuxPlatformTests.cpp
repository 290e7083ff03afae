#include "Platform/Linux/JsonFilePreferences.hpp"
#include "Platform/Linux/LinuxFileSystem.hpp"
#include "Platform/Linux/LinuxPlatform.hpp"
#include "Core/Support/Log.hpp"
#include "TempFolder.hpp"

#include <gtest/gtest.h>

namespace orvane::linux_platform {
namespace {

TEST(LinuxPlatform, DataFolderFollowsXdgConfigHome) {
    EXPECT_EQ(dataFolder("/x/config", "/home/u"), std::filesystem::path("/x/config/Orvane"));
    EXPECT_EQ(dataFolder(nullptr, "/home/u"), std::filesystem::path("/home/u/.config/Orvane"));
    EXPECT_EQ(dataFolder("", "/home/u"), std::filesystem::path("/home/u/.config/Orvane"));
    EXPECT_EQ(dataFolder("relative", "/home/u"), std::filesystem::path("/home/u/.config/Orvane"));
}

TEST(JsonFilePreferences, ValuesSurviveAReload) {
    testing::TempFolder temp;
    auto fs = std::make_shared<LinuxFileSystem>();
    const auto path = temp.path() / "Orvane" / "preferences.json";
    {
        JsonFilePreferences prefs(fs, path);
        prefs.set("orvane.micLevelBeforeMute", 0.4);
        prefs.set("orvane.triggerKey", "fn");
        prefs.remove("orvane.triggerKey");
    }
    JsonFilePreferences reloaded(fs, path);
    EXPECT_EQ(reloaded.value("orvane.micLevelBeforeMute"), nlohmann::json(0.4));
    EXPECT_FALSE(reloaded.value("orvane.triggerKey").has_value());
}

TEST(JsonFilePreferences, DamagedFileIsIgnoredWithALogLine) {
    testing::TempFolder temp;
    auto fs = std::make_shared<LinuxFileSystem>();
    const auto path = temp.path() / "preferences.json";
    ASSERT_TRUE(fs->writeAtomically(path, "{not json").ok());
    ScopedLogCapture log;
    JsonFilePreferences prefs(fs, path);
    EXPECT_FALSE(prefs.value("anything").has_value());
    EXPECT_TRUE(log.contains("Orvane: preferences file is damaged"));
    prefs.set("k", true);
    EXPECT_EQ(JsonFilePreferences(fs, path).value("k"), nlohmann::json(true));
}

} // namespace
} // namespace orvane::linux_platform
