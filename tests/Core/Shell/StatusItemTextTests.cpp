/*
 * Runs StatusItemText::make over timer text and Keep Awake combinations: each part present adds a
 * leading space and itself to the title, and a comma-separated phrase after the app name in the
 * accessibility label, while hasText() must be true exactly when the title is non-empty.
 */
#include "Core/Shell/StatusItemText.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(StatusItemTextTests, TitleAndLabelFollowTheTimerAndKeepAwake) {
    struct Case {
        std::optional<std::string> timer;
        bool keepAwake;
        std::string title;
        std::string label;
    };
    const std::vector<Case> cases{
        {std::nullopt, false, "", "Orvane"},
        {"5m", false, " 5m", "Orvane, 5m"},
        {"❙❙ 5m", true, " ❙❙ 5m ☕︎", "Orvane, ❙❙ 5m, Keep Awake on"},
        {std::nullopt, true, " ☕︎", "Orvane, Keep Awake on"},
        {"Done", false, " Done", "Orvane, Done"},
    };
    for (const auto& c : cases) {
        const auto text = StatusItemText::make(c.timer, c.keepAwake);
        EXPECT_EQ(text.title, c.title);
        EXPECT_EQ(text.accessibilityLabel, c.label);
        EXPECT_EQ(text.hasText(), !c.title.empty());
    }
}

} // namespace
} // namespace orvane
