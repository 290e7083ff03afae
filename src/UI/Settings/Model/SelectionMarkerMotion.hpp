#pragma once

#include "Core/Ring/RingSpring.hpp"

#include <optional>

namespace orvane {

// A selection marker that slides from row to row (the sidebar's accent capsule, a picker's marker): its top and
// height follow the selected row on the detent spring. The first placement, a Reduce Motion move and a marker with
// nothing selected jump; every other move springs. Time is the caller's monotonic seconds.
class SelectionMarkerMotion {
public:
    // Where the selected row is (its top and height), or none when nothing is selected.
    void moveTo(std::optional<double> top, double height, bool reduceMotion);
    // Steps the springs to `now`; returns whether the marker still moves.
    bool advance(double now);

    bool isShown() const { return shown_; }
    double top() const { return top_.value; }
    double height() const { return height_.value; }
    bool isResting() const;

private:
    bool shown_ = false;
    std::optional<double> lastStep_;
    RingSpring top_;
    RingSpring height_;
};

} // namespace orvane
