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
    RingSpring spring(swing_.springSeconds, 1 - swing_.bounce, from_);
    spring.target = swing_.degrees;
    run(spring, std::min(elapsed, swing_.seconds));
    if (elapsed > swing_.seconds) {
        spring.tune(swing_.settleSeconds, 1 - swing_.settleBounce);
        spring.target = 0;
        run(spring, elapsed - swing_.seconds);
    }
    return spring.value;
}

} // namespace orvane
