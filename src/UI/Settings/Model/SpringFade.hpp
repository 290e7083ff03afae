#pragma once

#include "Core/Ring/RingSpring.hpp"

#include <optional>

namespace orvane {

// A value (an opacity, a selection's strength) that follows its target on one of the kit's springs, stepped by the
// caller's monotonic seconds. Without animation it is there at once.
class SpringFade {
public:
    explicit SpringFade(RingSpring spring) : spring_(spring) {}

    void moveTo(double target, bool animated);
    // Steps the spring to `now`; returns whether the value still moves.
    bool advance(double now);

    double value() const { return spring_.value; }
    double target() const { return spring_.target; }
    bool isMoving() const { return !spring_.isResting(kRestEpsilon); }

private:
    // A thousandth: no drawing shows less.
    static constexpr double kRestEpsilon = 0.001;

    RingSpring spring_;
    std::optional<double> lastStep_;
};

} // namespace orvane
