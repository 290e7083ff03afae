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

// The lines say what opens the Ring here: the held key alone, or the key with a turn of the wheel; while the wheel
// that key needs is off, a card says so, after the cards without which nothing works at all.
TEST(FirstTaskGoals, TheLinesSayWhatOpensTheRingAndAccessibilityComesBeforeTheOtherCards) {
    using Gesture = RingOpening::Gesture;
    const RingOpening rightCtrl{TriggerModifier::fn, Gesture::hold, false};
    const RingOpening ctrlAlt{TriggerModifier::controlOption, Gesture::wheel, false};
    const RingOpening rightAltWheelOff{TriggerModifier::rightOption, Gesture::none, true};
    const struct {
        Goal goal;
        RingOpening opening;
        const char* title;
    } titles[] = {
        {Goal::firedAction, rightCtrl, "Hold Right Ctrl, flick toward Dark Mode, and let go."},
        {Goal::firedAction, ctrlAlt, "Hold Ctrl+Alt, turn the wheel, flick toward Dark Mode, and let go."},
        {Goal::firedAction, rightAltWheelOff, "Hold Right Alt, turn the wheel, flick toward Dark Mode, and let go."},
        {Goal::setKnob, rightCtrl, "Hold Right Ctrl, point at Volume and scroll, then let go."},
        {Goal::setKnob, ctrlAlt, "Hold Ctrl+Alt, point at Volume and scroll, then let go."},
    };
    for (const auto& c : titles) EXPECT_EQ(FirstTaskGoals::title(c.goal, c.opening), c.title);

    using Card = FirstTaskGoals::StatusCard;
    const struct {
        bool trusted;
        bool enabled;
        RingOpening opening;
        Card card;
    } cards[] = {
        {false, false, rightCtrl, Card::allowAccessibility},  {false, true, rightAltWheelOff, Card::allowAccessibility},
        {true, false, rightAltWheelOff, Card::paused},         {true, true, rightAltWheelOff, Card::wheelOff},
        {true, true, rightCtrl, Card::none},                   {true, true, ctrlAlt, Card::none},
    };
    for (const auto& c : cards) EXPECT_EQ(FirstTaskGoals::statusCard(c.trusted, c.enabled, c.opening), c.card);
}

} // namespace
} // namespace orvane
