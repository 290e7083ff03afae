#pragma once

#include "Core/Ring/RingSpring.hpp"
#include "UI/Settings/Model/EaseOutMotion.hpp"

namespace orvane {

// The swap of the welcome flow's pages when the step changes: the new page fades in from a little smaller and from
// 26 points to the side it comes from (the right going forward, the left going back) while the old one fades out
// towards the other side, both on the smooth spring. Under Reduce Motion the two only cross-fade, on a 0.14-second
// ease-out. A change during a swap starts a fresh one. Time is the caller's monotonic seconds.
class WelcomePageTransition {
public:
    static constexpr double shift = 26;
    static constexpr double enteringScale = 0.985;
    // How far the leaving page travels, as a share of the shift, the other way.
    static constexpr double leavingShare = 0.65;
    static constexpr double reducedSeconds = 0.14;

    // How a page is drawn at a moment of the swap: offset in points, positive to the right.
    struct Look {
        double opacity = 1;
        double scale = 1;
        double offsetX = 0;

        friend bool operator==(const Look&, const Look&) = default;
    };

    void start(bool forward, double now, bool reduceMotion);
    // Steps to `now`; returns whether the swap still runs.
    bool advance(double now);
    bool isRunning() const { return running_; }

    Look entering() const;
    Look leaving() const;

private:
    bool running_ = false;
    bool reduced_ = false;
    double direction_ = 1;
    double progress_ = 1;
    double lastStep_ = 0;
    RingSpring spring_;
    EaseOutMotion fade_{reducedSeconds, 1};
};

} // namespace orvane
