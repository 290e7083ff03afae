#pragma once

#include "Core/App/RingOpening.hpp"
#include "Core/Ring/RingOutput.hpp"

#include <optional>
#include <string>

namespace orvane {

// The two goals of the welcome flow's first live try: fire the built-in Dark Mode Action once and set the Volume
// Knob once with the live Ring. Each is checked off the first time a matching output of the live Ring arrives after
// the page appeared, and stays checked for that visit; other outputs check nothing. Also says which status card
// explains why live Rings cannot work yet.
class FirstTaskGoals {
public:
    enum class Goal { firedAction, setKnob };
    enum class StatusCard { none, allowAccessibility, paused, wheelOff };

    // A new last output of the live Ring: the goal it meets when that goal was still open (it is met from now on),
    // none otherwise.
    std::optional<Goal> receive(const std::optional<RingOutput>& output);
    bool isMet(Goal goal) const { return goal == Goal::firedAction ? firedAction_ : setKnob_; }

    // A goal's line, naming the key the user holds and the turn of the wheel that key needs to open the Ring.
    static std::string title(Goal goal, const RingOpening& opening);
    static std::string detail(Goal goal);
    // Missing Accessibility comes first: without it the other cards would not help. The wheel-off card says that the
    // trigger key opens no Ring by itself until the wheel is switched on.
    static StatusCard statusCard(bool accessibilityTrusted, bool masterEnabled, const RingOpening& opening);

private:
    bool firedAction_ = false;
    bool setKnob_ = false;
};

} // namespace orvane
