#pragma once

#include "Core/Ring/RingSpring.hpp"

namespace orvane {

// The settings kit's motion presets, stepped by the program's own spring model: `detent` for a selection that
// ticks, `smooth` for layout changes; the eased ones are durations.
struct OrvaneMotion {
    static RingSpring detent(double value = 0) { return RingSpring(0.22, 0.9, value); }
    static RingSpring smooth(double value = 0) { return RingSpring(0.3, 0.92, value); }
    static constexpr double pressSeconds = 0.11;
    static constexpr double hoverSeconds = 0.12;
    static constexpr double crossfadeSeconds = 0.15;
    // How often a widget steps its motion while it moves (about one display refresh).
    static constexpr int frameMilliseconds = 16;
};

} // namespace orvane
