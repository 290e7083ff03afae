#pragma once

namespace orvane {

// How the mascot is drawn at a size, awake or asleep, in the light or dark scheme: the shadow (soft and dropped
// in light mode, a faint glow in dark mode), and asleep it is grey and half transparent.
struct WubbetLook {
    double shadowRadius = 0;
    double shadowOffsetY = 0; // downward
    double shadowWhite = 0;   // the shadow's grey level: 0 black, 1 white
    double shadowOpacity = 0;
    double saturation = 1;
    double opacity = 1;

    static WubbetLook make(double size, bool asleep, bool dark);

    friend bool operator==(const WubbetLook&, const WubbetLook&) = default;
};

} // namespace orvane
