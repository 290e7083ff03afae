#pragma once

#include <cstdint>

namespace orvane::linux_platform {

// One XInput2 raw event (or a grabbed button press), reduced to what the taps need.
struct X11RawInput {
    enum class Kind { keyPress, keyRelease, buttonPress, buttonRelease, motion };

    Kind kind = Kind::motion;
    // The X key code or button.
    unsigned detail = 0;
    // A button the server made up from smooth scrolling, which the smooth deltas already report.
    bool isEmulated = false;
    // Smooth scrolling of the motion, in the device's scroll increments (X's sign: positive scrolls down).
    double verticalScroll = 0;
};

} // namespace orvane::linux_platform
