/*
 * Checks the model behind the scene editor without any widget: menu options, row descriptions,
 * list edits and level texts. The edit functions take a list and return the resulting one, so the
 * tests compare whole lists or the one step that changed. An edit that would leave the range of
 * one to four steps, or that names an index it cannot use, returns its input unchanged. The shared
 * constants sit at both ends of that range.
 */
#include "Base/Support/Text.hpp"
#include "UI/Settings/SliceEditor/Model/SceneSteps.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvane {
namespace {

const std::vector<SceneStep> kOneStep{SceneStep::level("dimmer", 55)};
// Index 2 is the only Action step, which the tests use for the cases where a step has no level.
const std::vector<SceneStep> kFourSteps{SceneStep::level("dimmer", 55), SceneStep::level("timer", 25),
                                        SceneStep::action("hideOthers"), SceneStep::level("volume", 30)};

// Compares order as well as wording, so moving or renaming a catalog entry fails here too.
TEST(SceneStepsTests, TheMenusListTheSceneActionsAndKnobsByTheirCatalogTitles) {
    std::vector<std::string> actions;
    for (const auto& option : SceneSteps::actionOptions()) actions.push_back(option.title);
    EXPECT_EQ(actions, (std::vector<std::string>{"Hide Others", "Center", "Left Half", "Right Half", "Maximize",
                                                 "Hide Desktop Icons", "Panic Mute", "Mic mute", "Mute Sound",
                                                 "Night Light", "True Tone"}));
    std::vector<std::string> knobs;
    for (const auto& option : SceneSteps::knobOptions()) knobs.push_back(option.title);
    EXPECT_EQ(knobs, (std::vector<std::string>{"Volume", "Mic Gain", "Brightness", "Room Dimmer", "Wind-Up Timer",
                                               "Screen Warmth", "Keyboard Backlight", "Keep Awake", "Window Scale"}));
}

TEST(SceneStepsTests, RowsOfferMovesAndRemovalsOnlyInsideOneToFourSteps) {
    // A lone step has nothing before it to swap with, and removing it would leave an empty scene.
    const auto one = SceneSteps::rows(kOneStep);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_FALSE(one[0].movesEarlier);
    EXPECT_FALSE(one[0].removable);
    EXPECT_TRUE(SceneSteps::canAdd(kOneStep));

    const auto four = SceneSteps::rows(kFourSteps);
    ASSERT_EQ(four.size(), 4u);
    EXPECT_FALSE(SceneSteps::canAdd(kFourSteps));
    for (std::size_t i = 0; i < four.size(); ++i) {
        // Rows are numbered from 1 as text, while the edit functions take indexes from 0.
        EXPECT_EQ(four[i].number, std::to_string(i + 1));
        EXPECT_EQ(four[i].movesEarlier, i > 0);
        EXPECT_TRUE(four[i].removable);
    }
    EXPECT_EQ(four[0].title, "Room Dimmer");
    EXPECT_EQ(four[2].title, "Hide Others");
    // An Action step has no level; a level step steps inside its Knob's range by its step.
    EXPECT_FALSE(four[2].level);
    EXPECT_FALSE(four[2].stepper);
    // Stops the test here if the stepper is absent, since the next lines dereference it.
    ASSERT_TRUE(four[0].stepper);
    EXPECT_EQ(four[0].stepper->lower, 0);
    EXPECT_EQ(four[0].stepper->upper, 90);
    EXPECT_EQ(four[0].stepper->step, 1);
    EXPECT_EQ(four[0].levelText, "55%");
}

TEST(SceneStepsTests, EditsKeepTheListBetweenOneAndFourSteps) {
    // A new step goes to the end and starts as "hideOthers"; the user then changes it through its
    // menu.
    EXPECT_EQ(SceneSteps::adding(kOneStep),
              (std::vector<SceneStep>{SceneStep::level("dimmer", 55), SceneStep::action("hideOthers")}));
    // A fifth step is refused by returning the four as they were.
    EXPECT_EQ(SceneSteps::adding(kFourSteps), kFourSteps);
    EXPECT_EQ(SceneSteps::removing(kOneStep, 0), kOneStep);
    EXPECT_EQ(SceneSteps::removing(kFourSteps, 1),
              (std::vector<SceneStep>{kFourSteps[0], kFourSteps[2], kFourSteps[3]}));
    // Index 4 is one past the last step, so nothing is removed.
    EXPECT_EQ(SceneSteps::removing(kFourSteps, 4), kFourSteps);
    EXPECT_EQ(SceneSteps::movingEarlier(kFourSteps, 1),
              (std::vector<SceneStep>{kFourSteps[1], kFourSteps[0], kFourSteps[2], kFourSteps[3]}));
    // The first step has no earlier neighbour, and index 4 below names no step; both leave the
    // order alone.
    EXPECT_EQ(SceneSteps::movingEarlier(kFourSteps, 0), kFourSteps);
    EXPECT_EQ(SceneSteps::movingEarlier(kFourSteps, 4), kFourSteps);
}

TEST(SceneStepsTests, ChoosingAKnobSetsItsCatalogValueAndTheStepperKeepsTheKnob) {
    // An Action step becomes a level step at the Knob's catalog value; the same Knob again resets its level.
    EXPECT_EQ(SceneSteps::settingKnob(kFourSteps, 2, "timer")[2], SceneStep::level("timer", 25));
    // The level of 55 is not kept when the same Knob is chosen again: it goes back to the catalog
    // value, 0.
    EXPECT_EQ(SceneSteps::settingKnob(kFourSteps, 0, "dimmer")[0], SceneStep::level("dimmer", 0));
    EXPECT_EQ(SceneSteps::settingKnob(kFourSteps, 0, "windowScale")[0], SceneStep::level("windowScale", 80));
    EXPECT_EQ(SceneSteps::settingAction(kFourSteps, 0, "snapLeft")[0], SceneStep::action("snapLeft"));
    // Only the level changes, from 25 to 30; the step stays on the timer.
    EXPECT_EQ(SceneSteps::settingLevel(kFourSteps, 1, 30)[1], SceneStep::level("timer", 30));
    // The stepper belongs to level steps only.
    EXPECT_EQ(SceneSteps::settingLevel(kFourSteps, 2, 30), kFourSteps);
}

TEST(SceneStepsTests, LevelsReadAsTheKnobShowsThemWithTheirUnit) {
    // Holds the number format at en_US while this test runs, so the texts do not depend on the
    // machine's locale.
    const text::ScopedLocale locale("en_US");
    struct Case {
        std::string knob;
        double level;
        std::string text;
    };
    // The text is not simply the level and a unit: for "keepAwake" level 3 reads "1h". A negative
    // brightness keeps its sign.
    for (const Case& c : std::vector<Case>{{"volume", 30, "30%"},
                                           {"timer", 25, "25 min"},
                                           {"brightness", -80, "-80%"},
                                           {"keepAwake", 3, "1h"},
                                           {"windowScale", 100, "100%"}})
        EXPECT_EQ(SceneSteps::levelText(c.knob, c.level), c.text) << c.knob;
}

TEST(SceneStepsTests, TheSliceKeepsEverythingButItsStepsAndOtherKindsHoldNone) {
    // The slice carries a tint of its own, so an edit that rebuilt the slice from its steps alone
    // would be caught.
    SliceDefinition scene{"focus", "Deep Focus", "square.3.layers.3d", RingPalette::mint,
                          SliceDefinition::Content::action(RingAction::scene(kFourSteps))};
    EXPECT_EQ(SceneSteps::of(scene), kFourSteps);
    const SliceDefinition changed = SceneSteps::with(scene, kOneStep);
    EXPECT_EQ(changed.id, "focus");
    EXPECT_EQ(changed.title, "Deep Focus");
    EXPECT_EQ(changed.tint, RingPalette::mint);
    EXPECT_EQ(SceneSteps::of(changed), kOneStep);
    // A slice that is no scene gives nullopt, which callers can tell apart from a list of steps.
    EXPECT_EQ(SceneSteps::of(SliceDefinition::empty("e")), std::nullopt);
}

} // namespace
} // namespace orvane
