#include "UI/Onboarding/Model/FirstTaskGoals.hpp"

namespace orvane {

std::optional<FirstTaskGoals::Goal> FirstTaskGoals::receive(const std::optional<RingOutput>& output) {
    if (!output) return std::nullopt;
    std::optional<Goal> goal;
    if (const auto* knob = output->as<RingOutput::KnobCommitted>(); knob && knob->knob.id() == "volume") {
        goal = Goal::setKnob;
    } else if (const auto* action = output->as<RingOutput::Action>()) {
        const auto* system = action->action.as<RingAction::System>();
        if (system && system->id == "darkMode") goal = Goal::firedAction;
    }
    if (!goal || isMet(*goal)) return std::nullopt;
    (*goal == Goal::firedAction ? firedAction_ : setKnob_) = true;
    return goal;
}

std::string FirstTaskGoals::title(Goal goal, TriggerModifier trigger) {
    const std::string key(keyName(trigger));
    if (goal == Goal::firedAction) return "Hold " + key + ", flick toward Dark Mode, and let go.";
    return "Hold " + key + ", point at Volume and scroll, then let go.";
}

std::string FirstTaskGoals::detail(Goal goal) {
    if (goal == Goal::firedAction) return "Run it again the same way to switch back.";
    return "Press Esc while turning to restore the original level.";
}

FirstTaskGoals::StatusCard FirstTaskGoals::statusCard(bool accessibilityTrusted, bool masterEnabled) {
    if (!accessibilityTrusted) return StatusCard::allowAccessibility;
    return masterEnabled ? StatusCard::none : StatusCard::paused;
}

} // namespace orvane
