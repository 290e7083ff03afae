/*
 * Checks how the system's 🌐 key setting becomes a GlobeKeyUsage, and how that becomes a warning
 * text or none.
 */
#include "Core/Input/GlobeKeyUsage.hpp"

#include "Platform/Sim/SimAppPreferences.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(GlobeKeyUsage, ReadsTheSystemSettingAfreshEachTime) {
    sim::SimAppPreferences preferences;
    // With nothing stored the answer is unknown, not doNothing.
    EXPECT_EQ(currentGlobeKeyUsage(preferences), GlobeKeyUsage::unknown);

    // Only numbers equal to 0, 1, 2 or 3 count, so 2.0 is accepted while 1.5, the text "2", true
    // and null are not.
    const std::pair<nlohmann::json, GlobeKeyUsage> cases[] = {
        {0, GlobeKeyUsage::doNothing},
        {1, GlobeKeyUsage::changeInputSource},
        {2, GlobeKeyUsage::showEmoji},
        {3, GlobeKeyUsage::startDictation},
        {2.0, GlobeKeyUsage::showEmoji},
        {7, GlobeKeyUsage::unknown},
        {-1, GlobeKeyUsage::unknown},
        {1.5, GlobeKeyUsage::unknown},
        {"2", GlobeKeyUsage::unknown},
        {true, GlobeKeyUsage::unknown},
        {nullptr, GlobeKeyUsage::unknown},
    };
    for (const auto& [value, usage] : cases) {
        // One store serves all rows, so a value remembered from the previous read would make the
        // next row fail.
        preferences.set("com.apple.HIToolbox", "AppleFnUsageType", value);
        EXPECT_EQ(currentGlobeKeyUsage(preferences), usage) << value.dump();
    }
    // The same key in another domain must not stand in for the removed one.
    preferences.set("other.domain", "AppleFnUsageType", 2);
    preferences.remove("com.apple.HIToolbox", "AppleFnUsageType");
    EXPECT_EQ(currentGlobeKeyUsage(preferences), GlobeKeyUsage::unknown);
}

TEST(GlobeKeyUsage, WarnsOnlyWhenTheSystemUsesTheKey) {
    EXPECT_EQ(globeKeyConflict(GlobeKeyUsage::changeInputSource),
              "Your computer also switches your keyboard language when you press 🌐");
    EXPECT_EQ(globeKeyConflict(GlobeKeyUsage::showEmoji),
              "Your computer also opens Emoji & Symbols when you press 🌐");
    EXPECT_EQ(globeKeyConflict(GlobeKeyUsage::startDictation),
              "Your computer also starts Dictation when you press 🌐 twice");
    // Without a known conflict there is no text at all, and that includes a setting that could not
    // be read.
    EXPECT_EQ(globeKeyConflict(GlobeKeyUsage::doNothing), std::nullopt);
    EXPECT_EQ(globeKeyConflict(GlobeKeyUsage::unknown), std::nullopt);
}

} // namespace
} // namespace orvane
