#pragma once

namespace orvane {

// One scroll turned into spin input while the trigger is held.
struct ScrollWheelSample {
    double signedUnits = 0; // positive turns clockwise
    bool isDiscreteMouseWheel = false; // a notched wheel rather than a trackpad or smooth mouse
    double timestamp = 0; // uptime seconds

    bool operator==(const ScrollWheelSample&) const = default;
};

} // namespace orvane
