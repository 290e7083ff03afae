#include "UI/Onboarding/Model/FirstTaskGoals.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using Goal = FirstTaskGoals::Goal;

RingKnob knob(const std::string& id, double value) { return RingKnob(id, "%", value, {0, 100}, 1); }

TEST(FirstTaskGoals, OnlyDarkModeAndACommittedVolumeCheckAGoalAndEachOnlyOnce) {
    struct Case {
        const char* what;
        std::optional<RingOutput> output;
        std::optional<Goal> checks;
    };
    const std::vector<Case> cases{
        {"nothing yet", std::nullopt, std::nullopt},
        {"a Ring closed without a commit", RingOutput::cancelled(1), std::nullopt},
        {"Brightness set", RingOutput::knobCommitted(knob("brightness", 40), 2), std::nullopt},
        {"Volume pressed", RingOutput::knobPressed(knob("volume", 40), 3), std::nullopt},
        {"another Action", RingOutput::action(RingAction::system("nightShift"), 4), std::nullopt},
        {"Dark Mode from a scene",
         RingOutput::action(RingAction::scene({SceneStep::action("darkMode")}), 5), std::nullopt},
        {"Dark Mode", RingOutput::action(RingAction::system("darkMode"), 6), Goal::firedAction},
        {"Dark Mode again, switching back", RingOutput::action(RingAction::system("darkMode"), 7), std::nullopt},
        {"Volume at any value", RingOutput::knobCommitted(knob("volume", 0), 8), Goal::setKnob},
        {"Volume again", RingOutput::knobCommitted(knob("volume", 60), 9), std::nullopt},
    };
    FirstTaskGoals goals;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(goals.receive(c.output), c.checks);
    }
    EXPECT_TRUE(goals.isMet(Goal::firedAction));
    EXPECT_TRUE(goals.isMet(Goal::setKnob));
}

TEST(FirstTaskGoals, TheLinesNameTheHeldKeyAndAccessibilityComesBeforeThePausedCard) {
    EXPECT_EQ(FirstTaskGoals::title(Goal::firedAction, TriggerModifier::fn),
              "Hold Right Ctrl, flick toward Dark Mode, and let go.");
    EXPECT_EQ(FirstTaskGoals::title(Goal::setKnob, TriggerModifier::controlOption),
              "Hold Ctrl+Alt, point at Volume and scroll, then let go.");
    using Card = FirstTaskGoals::StatusCard;
    EXPECT_EQ(FirstTaskGoals::statusCard(false, false), Card::allowAccessibility);
    EXPECT_EQ(FirstTaskGoals::statusCard(false, true), Card::allowAccessibility);
    EXPECT_EQ(FirstTaskGoals::statusCard(true, false), Card::paused);
    EXPECT_EQ(FirstTaskGoals::statusCard(true, true), Card::none);
}

} // namespace
} // namespace orvane
