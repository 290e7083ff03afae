/*
 * Checks how the popover's whole content is derived from one Inputs value. Each test fills in only
 * the inputs it cares about and passes them to make(), which returns the banners, recovery line,
 * tool rows and menu together. Where a test calls make() again with the same inputs, earlier
 * settings stay in force unless they are reset. The dimmer slider's rounding is a separate static
 * function and needs no model.
 */
#include "Core/Shell/Popover/MenuBarPopoverModel.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using Kind = PopoverToolRow::Kind;

TEST(MenuBarPopoverModelTests, NoRunningToolMeansNoToolsSection) {
    const auto model = MenuBarPopoverModel::make({});
    EXPECT_TRUE(model.tools.empty());
    EXPECT_FALSE(model.mascotAsleep);
    EXPECT_FALSE(model.showsAccessibilityBanner || model.globeKeyBanner || model.showsRecoveryLine);
}

TEST(MenuBarPopoverModelTests, ASaveThatKeepsFailingOutranksARestoredFileEvenWithoutNotes) {
    MenuBarPopoverModel::Inputs inputs;
    inputs.hasRecoveryNotes = true;
    EXPECT_EQ(MenuBarPopoverModel::make(inputs).recoveryLine, "A settings file was restored. See Settings.");
    // The problem text is shown word for word, in place of the fixed sentence about a restored
    // file.
    const std::string problem = "Couldn't save rings.json (Is a folder). Your changes are kept until Orvane quits.";
    // With notes false, the save problem alone has to make the line appear.
    for (const bool notes : {true, false}) {
        inputs.hasRecoveryNotes = notes;
        inputs.saveProblem = problem;
        const auto model = MenuBarPopoverModel::make(inputs);
        EXPECT_TRUE(model.showsRecoveryLine);
        EXPECT_EQ(model.recoveryLine, problem);
    }
}

TEST(MenuBarPopoverModelTests, BannersAndToolRowsShowInTheirOrder) {
    MenuBarPopoverModel::Inputs inputs;
    inputs.masterEnabled = false;
    inputs.accessibilityTrusted = false;
    inputs.globeKeyConflict = "The 🌐 key is set to another use.";
    inputs.hasRecoveryNotes = true;
    // This is an index into the keep-awake choices, not a number of minutes: index 1 gives the
    // label 15m.
    inputs.keepAwakeIndex = 1;
    inputs.timerState = WindUpTimer::Paused{245};
    // The row's time is in seconds: 245 is 4 minutes and 5 seconds, shown as 4:05 without an hours
    // part.
    inputs.timerRemaining = 245;
    inputs.dimmerLevel = 35;
    inputs.shadeOn = true;
    const auto model = MenuBarPopoverModel::make(inputs);
    EXPECT_TRUE(model.mascotAsleep);
    EXPECT_TRUE(model.showsAccessibilityBanner && model.showsRecoveryLine);
    EXPECT_EQ(model.globeKeyBanner, inputs.globeKeyConflict);

    // Rows come in a fixed order: keep awake, timer, dimmer, shade. The assertion ends the test
    // before a missing row could be indexed.
    ASSERT_EQ(model.tools.size(), 4u);
    EXPECT_EQ(model.tools[0], (PopoverToolRow{Kind::keepAwake, "cup.and.saucer", "Keep Awake · 15m", std::nullopt,
                                              {"Cancel"}, std::nullopt}));
    EXPECT_EQ(model.tools[1], (PopoverToolRow{Kind::timer, "timer", "4:05", "Paused", {"Resume", "Cancel"},
                                              std::nullopt}));
    EXPECT_EQ(model.tools[2].sliderAccessibilityValue, "35 percent");
    EXPECT_EQ(model.tools[2].buttons, std::vector<std::string>{"Off"});
    EXPECT_EQ(model.tools[3].text, "Sub-Zero / software dimming");
}

TEST(MenuBarPopoverModelTests, TimerRowFollowsTheTimerState) {
    struct Case {
        WindUpTimer::State state;
        std::string symbol;
        std::string text;
        std::vector<std::string> buttons;
    };
    // The running text comes from timerRemaining, not from the 100 held in the state. Part seconds
    // round up: 3899.2 becomes 3900, which is 1:05:00, where rounding down would show 1:04:59. A
    // finished timer ignores the remaining time.
    const std::vector<Case> cases{
        {WindUpTimer::Running{100}, "timer", "1:05:00", {"Pause", "Cancel"}},
        {WindUpTimer::Finished{}, "bell.fill", "Time's up", {"OK"}},
    };
    for (const auto& c : cases) {
        MenuBarPopoverModel::Inputs inputs;
        inputs.timerState = c.state;
        inputs.timerRemaining = 3899.2;
        const auto model = MenuBarPopoverModel::make(inputs);
        ASSERT_EQ(model.tools.size(), 1u);
        EXPECT_EQ(model.tools[0].symbol, c.symbol);
        EXPECT_EQ(model.tools[0].text, c.text);
        // Only the paused state adds a detail text; running and finished rows leave it unset.
        EXPECT_EQ(model.tools[0].detail, std::nullopt);
        EXPECT_EQ(model.tools[0].buttons, c.buttons);
    }
}

TEST(MenuBarPopoverModelTests, MenuHasTheLabItemOnlyWhenGivenAndUpdatesFollowTheUpdater) {
    MenuBarPopoverModel::Inputs inputs;
    inputs.canCheckForUpdates = false;
    const auto plain = MenuBarPopoverModel::make(inputs);
    EXPECT_EQ(plain.menu, (std::vector<PopoverMenuItem>{
                              {"About Orvane", true}, {"Check for Updates…", false}, {"", true}, {"Quit Orvane", true}}));
    inputs.hasFeelLab = true;
    const auto withLab = MenuBarPopoverModel::make(inputs);
    // The lab item goes in third, right after the update check, and makes the four entries five.
    ASSERT_EQ(withLab.menu.size(), 5u);
    EXPECT_EQ(withLab.menu[2].title, "Feel Lab (Debug)");
    // A build without an updater offers no check at all, not a disabled one.
    inputs.hasUpdater = false;
    // The inputs are reused, so the lab has to be switched off again for the menu to shrink to
    // three entries.
    inputs.hasFeelLab = false;
    EXPECT_EQ(MenuBarPopoverModel::make(inputs).menu,
              (std::vector<PopoverMenuItem>{{"About Orvane", true}, {"", true}, {"Quit Orvane", true}}));
}

TEST(MenuBarPopoverModelTests, TheDimmerSliderSetsWholePercents) {
    // Halves round up and anything less rounds down, so the slider can reach 0 from 0.4.
    EXPECT_EQ(MenuBarPopoverModel::dimmerLevel(34.5), 35);
    EXPECT_EQ(MenuBarPopoverModel::dimmerLevel(34.49), 34);
    EXPECT_EQ(MenuBarPopoverModel::dimmerLevel(0.4), 0);
}

} // namespace
} // namespace orvane
