#pragma once

#include "Core/Input/TouchPoint.hpp"

#include <vector>

namespace orvane {

// The contacts on the trackpad at one moment, in the device's order.
struct TouchFrame {
    std::vector<TouchPoint> touches;
    double timestamp = 0; // clock seconds when the frame was converted

    friend bool operator==(const TouchFrame&, const TouchFrame&) = default;
};

} // namespace orvane
