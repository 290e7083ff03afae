#pragma once

#include <array>
#include <span>

namespace orvane {

// The Ring's wobbling outer edge: 24 angular modes, each a damped oscillator, sampled at 180 points around the Ring.
// Broad shapes live in the low modes and linger; sharp strikes excite high modes that ring fast and die out quickly.
// Angles are radians clockwise from straight up.
struct RingRim {
    static constexpr int sampleCount = 180;
    static constexpr int modeCount = 24;
    using Modes = std::array<double, modeCount>;
    using Samples = std::array<double, sampleCount>;
    // How a bump meets what a sample already holds.
    using Combine = double (*)(double existing, double bump);

    Modes cosines{};
    Modes sines{};
    Modes cosineSpeeds{};
    Modes sineSpeeds{};
    Modes targetCosines{};
    Modes targetSines{};

    static double angle(int sample);
    // Linear interpolation between the two samples around `angle` (wrapping past the last sample to the first).
    // 0 for a list that does not hold exactly 180 samples or an angle that is not finite.
    static double sample(std::span<const double> samples, double angle);
    // Adds a raised-cosine bump (the one shape every target and strike is made of) to the samples within
    // `halfWidth` of `angle`, the short way round. Nothing for a broken angle, width or height.
    static void addBump(Samples& samples, double angle, double halfWidth, double height, Combine combine);
    static double sum(double existing, double bump) { return existing + bump; }
    static double largest(double existing, double bump) { return existing > bump ? existing : bump; }

    // Moves every mode toward the shape of `target` for dt seconds.
    void step(double dt, const Samples& target);
    // A velocity impulse in the shape of a bump: negative dents the rim, positive kicks it out.
    void strike(double angle, double halfWidth, double impulse);
    // Makes the whole rim breathe (outward for a positive value).
    void pulse(double speed);

    // The radial displacement of the 180 samples, in points, clamped to what the Ring can show.
    Samples displacement() const;
    // The rim's radial speed at an angle, from the broad modes only.
    double velocity(double angle) const;

    bool isResting() const;
    void still();
    void snap();
    // Sets the amplitudes to the shape of `samples`, at rest.
    void settle(const Samples& samples);

    friend bool operator==(const RingRim&, const RingRim&) = default;
};

} // namespace orvane
