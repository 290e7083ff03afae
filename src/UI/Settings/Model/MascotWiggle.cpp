#include "UI/Settings/Model/MascotWiggle.hpp"

#include "Core/Ring/RingSpring.hpp"

#include <algorithm>

namespace orvane {

namespace {

// Steps fine enough that the result does not depend on how often the caller asks.
constexpr double kStep = 1.0 / 480;

void run(RingSpring& spring, double seconds) {
    for (double done = 0; done < seconds; done += kStep) spring.step(std::min(kStep, seconds - done));
}

} // namespace

void MascotWiggle::nudge(double now, bool reduceMotion) {
    if (reduceMotion) {
        running_ = false;
        return;
    }
    from_ = angle(now);
    start_ = now;
    running_ = true;
}

double MascotWiggle::angle(double now) const {
    if (!isMoving(now)) return 0;
    const double elapsed = std::max(0.0, now - start_);
    // A spring of a duration and a bounce is one of that response and a damping of one less the bounce.
    RingSpring spring(0.14, 1 - 0.15, from_);
    spring.target = kSwingDegrees;
    run(spring, std::min(elapsed, kSwingSeconds));
    if (elapsed > kSwingSeconds) {
        spring.tune(kSettleSeconds, 1 - 0.12);
        spring.target = 0;
        run(spring, elapsed - kSwingSeconds);
    }
    return spring.value;
}

} // namespace orvane
