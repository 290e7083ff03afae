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

std::string FirstTaskGoals::title(Goal goal, const RingOpening& opening) {
    const std::string key(keyName(opening.key));
    if (goal == Goal::setKnob) return "Hold " + key + ", point at Volume and scroll, then let go.";
    // Only a key held alone opens the Ring before the flick; any other opens it with the first turn of the wheel.
    const std::string turn = opening.gesture == RingOpening::Gesture::hold ? "" : ", turn the wheel";
    return "Hold " + key + turn + ", flick toward Dark Mode, and let go.";
}

std::string FirstTaskGoals::detail(Goal goal) {
    if (goal == Goal::firedAction) return "Run it again the same way to switch back.";
    return "Press Esc while turning to restore the original level.";
}

FirstTaskGoals::StatusCard FirstTaskGoals::statusCard(bool accessibilityTrusted, bool masterEnabled,
                                                      const RingOpening& opening) {
    if (!accessibilityTrusted) return StatusCard::allowAccessibility;
    if (!masterEnabled) return StatusCard::paused;
    return opening.gesture == RingOpening::Gesture::none ? StatusCard::wheelOff : StatusCard::none;
}

} // namespace orvane
