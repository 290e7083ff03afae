#pragma once

#include "Core/Models/TriggerModifier.hpp"
#include "Core/Store/OrvaneSettings.hpp"

namespace orvane {

// What the trigger key does on this machine, for every text that tells the user how to open the Ring: held alone it
// opens the Ring (only the Fn key, Right Ctrl on Linux keyboards, does that, and only as the chosen trigger); held
// with a turn of the mouse wheel it opens the Ring (while that is switched on); or by itself it opens nothing.
struct RingOpening {
    enum class Gesture { hold, wheel, none };

    TriggerModifier key = TriggerModifier::fn;
    Gesture gesture = Gesture::hold;
    // A touchpad spin with the key held turns the open Ring's Knobs: a touchpad's contacts can be read here and the
    // trigger's spin is switched on.
    bool spins = false;

    // `readsTouchpad`: the program can read a touchpad (false on a machine without one).
    static RingOpening of(const OrvaneSettings& settings, bool readsTouchpad);
    bool operator==(const RingOpening&) const = default;
};

} // namespace orvane
