#pragma once

#include <optional>

namespace orvane {

// One scroll-wheel event while a Ring is open (vertical axis).
struct RingMouseScrollSample {
    bool isContinuous = false; // a trackpad or smooth mouse rather than a notched wheel
    double lineDelta = 0;      // lines, with fractions
    double pointDelta = 0;     // points
    double integerDelta = 0;   // whole lines

    // The sample in wheel units: 18 points of smooth scrolling make one unit, a notch is one. None for a sample
    // that moves nothing (or carries a broken value).
    std::optional<double> units() const;

    friend bool operator==(const RingMouseScrollSample&, const RingMouseScrollSample&) = default;
};

} // namespace orvane
