/*
 * Moves a value toward its target by evaluating the damped spring's solution at the end of each
 * step, carrying velocity over between steps.
 */
#include "Core/Ring/RingSpring.hpp"

#include <cmath>
#include <numbers>

namespace orvane {

void RingSpring::advance(double& value, double& velocity, double target, double omega, double damping, double dt) {
    // The negated comparisons also reject NaN.
    if (!(dt > 0) || !(omega > 0) || !std::isfinite(omega)) return;
    const double x = value - target;
    const double v = velocity;
    if (damping < 1) {
        const double omegaD = omega * std::sqrt(1 - damping * damping);
        const double e = std::exp(-damping * omega * dt);
        const double c = std::cos(omegaD * dt);
        const double s = std::sin(omegaD * dt);
        value = target + e * (x * c + (v + damping * omega * x) / omegaD * s);
        velocity = e * (v * c - (damping * omega * v + omega * omega * x) / omegaD * s);
    } else {
        // Damping above 1 is not used here, so 1 and 3 move identically.
        const double e = std::exp(-omega * dt);
        value = target + e * (x + dt * (v + omega * x));
        velocity = e * (v - dt * omega * (v + omega * x));
    }
}

// A zero response gives an infinite omega, so the spring stays put.
void RingSpring::step(double dt) {
    advance(value, velocity, target, 2 * std::numbers::pi / response, damping, dt);
}

void RingSpring::snap(std::optional<double> to) {
    if (to) target = *to;
    value = target;
    velocity = 0;
}

// Speed counts too, since a swinging spring crosses its target while moving; epsilon 0.01 allows
// speeds below 0.2.
bool RingSpring::isResting(double epsilon) const {
    return std::abs(value - target) < epsilon && std::abs(velocity) < 20 * epsilon;
}

} // namespace orvane
