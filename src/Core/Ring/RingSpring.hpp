#pragma once

#include <optional>

namespace orvane {

// A damped spring, stepped in closed form: exact for any step length, so a long frame never makes it unstable.
struct RingSpring {
    double value = 0;
    double velocity = 0; // per second
    double target = 0;
    double response = 1; // seconds; the angular frequency is 2π / response
    double damping = 1;  // below 1 oscillates, 1 or more is critically damped

    // Reduce Motion's tuning, which every calm spring of the Ring shares: fast and critically damped.
    static constexpr double calmResponse = 0.09;
    static constexpr double calmDamping = 1;

    RingSpring() = default;
    RingSpring(double response, double damping, double value = 0)
        : value(value), target(value), response(response), damping(damping) {}

    void step(double dt);
    // The same motion on loose values (the rim's modes move this way too). Nothing happens for dt ≤ 0 or an omega
    // that is not a positive finite number.
    static void advance(double& value, double& velocity, double target, double omega, double damping, double dt);

    void tune(double newResponse, double newDamping) {
        response = newResponse;
        damping = newDamping;
    }
    void tuneCalm() { tune(calmResponse, calmDamping); }
    static RingSpring calm() { return RingSpring(calmResponse, calmDamping); }
    // Jumps to rest: at the target, or at `to` (which becomes the target too).
    void snap(std::optional<double> to = std::nullopt);
    bool isResting(double epsilon) const;

    friend bool operator==(const RingSpring&, const RingSpring&) = default;
};

} // namespace orvane
