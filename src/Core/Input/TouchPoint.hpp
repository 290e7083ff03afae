#pragma once

#include "Base/Math/Point.hpp"

namespace orvane {

// One trackpad contact of a frame.
struct TouchPoint {
    int id = 0;
    Point position; // 0…1 on each axis, origin bottom left, y up
    float majorAxis = 0; // large values mean a palm
    bool isResting = false;

    friend bool operator==(const TouchPoint&, const TouchPoint&) = default;
};

} // namespace orvane
