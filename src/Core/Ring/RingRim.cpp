/*
 * Simulates the rim in mode space: shapes given as samples are projected onto cosine and sine
 * amplitudes, each amplitude moves as its own spring, and displacement() sums them back into
 * samples. A target can be built with addBump(), handed to step() and its effect read through
 * displacement(). strike() and pulse() change speeds alone, so they show in the shape after the
 * next step(). The trigonometric tables and spring constants are built once and shared by all
 * rims.
 */
#include "Core/Ring/RingRim.hpp"

#include "Base/Math/Angle.hpp"
#include "Core/Ring/RingSpring.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvane {

namespace {

using std::numbers::pi;
constexpr int N = RingRim::sampleCount;
constexpr int kModes = RingRim::modeCount;

// cos(mθk) and sin(mθk) for every sample and mode, in both orders: projecting runs over modes for each sample and
// summing the displacement over samples for each mode, so each loop reads memory in a line.
struct Basis {
    std::array<std::array<double, kModes>, N> cosByMode{};
    std::array<std::array<double, kModes>, N> sinByMode{};
    std::array<std::array<double, N>, kModes> cosBySample{};
    std::array<std::array<double, N>, kModes> sinBySample{};
    std::array<double, kModes> omega{};
    std::array<double, kModes> damping{};

    Basis() {
        for (int k = 0; k < N; ++k) {
            for (int m = 0; m < kModes; ++m) {
                const double a = m * RingRim::angle(k);
                cosByMode[k][m] = cosBySample[m][k] = std::cos(a);
                sinByMode[k][m] = sinBySample[m][k] = std::sin(a);
            }
        }
        // Modes 0 and 1 are set by hand, as the formula below would take the root of −1/3 and of
        // 0.
        omega[0] = 6.8 * pi;
        damping[0] = 0.6;
        omega[1] = 6 * pi;
        damping[1] = 0.85;
        for (int m = 2; m < kModes; ++m) {
            // Frequencies climb from 5π at mode 2, while damping rises by 0.07 a mode and reaches
            // its cap of 1 at mode 12.
            omega[m] = 5 * pi * std::sqrt((m * m - 1) / 3.0);
            damping[m] = std::min(0.3 + 0.07 * (m - 2), 1.0);
        }
    }
};

const Basis& basis() {
    static const Basis instance;
    return instance;
}

void project(const RingRim::Samples& samples, RingRim::Modes& cosines, RingRim::Modes& sines) {
    const Basis& b = basis();
    cosines.fill(0);
    sines.fill(0);
    for (int k = 0; k < N; ++k) {
        const double s = samples[k];
        if (s == 0) continue;
        for (int m = 0; m < kModes; ++m) {
            cosines[m] += s * b.cosByMode[k][m];
            sines[m] += s * b.sinByMode[k][m];
        }
    }
    for (int m = 0; m < kModes; ++m) {
        // The squares of cosine and sine average 1/2 over the circle, hence 2/N; mode 0 is
        // constant and takes the plain mean, so samples all at 3 give cosines[0] = 3.
        const double w = m == 0 ? 1.0 / N : 2.0 / N;
        cosines[m] *= w;
        sines[m] *= w;
    }
}

} // namespace

double RingRim::angle(int sample) { return sample * 2 * pi / N; }

double RingRim::sample(std::span<const double> samples, double angle) {
    if (samples.size() != static_cast<std::size_t>(N) || !std::isfinite(angle)) return 0;
    double turn = std::fmod(angle, 2 * pi);
    if (turn < 0) turn += 2 * pi;
    const double f = turn / (2 * pi) * N;
    const double whole = std::floor(f);
    const double frac = f - whole;
    // Rounding can lift a tiny negative angle to a full turn, where whole is N; the remainder
    // brings it back to sample 0.
    const int k = static_cast<int>(whole) % N;
    // At 359° f is 179.5, halfway between samples 179 and 0.
    return (1 - frac) * samples[k] + frac * samples[(k + 1) % N];
}

void RingRim::addBump(Samples& samples, double angle, double halfWidth, double height, Combine combine) {
    if (!std::isfinite(angle) || !std::isfinite(halfWidth) || halfWidth <= 0 || !std::isfinite(height) ||
        height == 0)
        return;
    const auto apply = [&](int k, double e) {
        // Full height at the centre, half at half the width, and nothing from the edge on.
        if (e < halfWidth) samples[k] = combine(samples[k], height * 0.5 * (1 + std::cos(pi * e / halfWidth)));
    };
    // A bump wider than the half circle would meet samples twice in the walk below.
    if (halfWidth >= pi) {
        for (int k = 0; k < N; ++k) apply(k, std::abs(wrappedAngle(RingRim::angle(k) - angle)));
        return;
    }
    // Only the samples under the bump: it is stepped every frame, several times, so it skips the rest of the rim.
    const double step = 2 * pi / N;
    const double centre = std::fmod(angle, 2 * pi) / step;
    const int first = static_cast<int>(std::ceil(centre - halfWidth / step));
    const int last = static_cast<int>(std::floor(centre + halfWidth / step));
    // j may be negative or past the end; −3 becomes sample 177.
    for (int j = first; j <= last; ++j) apply(((j % N) + N) % N, std::abs(j - centre) * step);
}

void RingRim::step(double dt, const Samples& target) {
    // The target is stored even for a zero or NaN dt, so isResting() and snap() use the new shape.
    project(target, targetCosines, targetSines);
    if (!(dt > 0)) return;
    const Basis& b = basis();
    for (int m = 0; m < kModes; ++m) {
        RingSpring::advance(cosines[m], cosineSpeeds[m], targetCosines[m], b.omega[m], b.damping[m], dt);
        RingSpring::advance(sines[m], sineSpeeds[m], targetSines[m], b.omega[m], b.damping[m], dt);
    }
}

void RingRim::strike(double angle, double halfWidth, double impulse) {
    Samples bump{};
    // Starting from zeros, a broken angle or width leaves the bump flat and the speeds unchanged.
    addBump(bump, angle, halfWidth, impulse, sum);
    Modes c;
    Modes s;
    project(bump, c, s);
    for (int m = 0; m < kModes; ++m) {
        cosineSpeeds[m] += c[m];
        sineSpeeds[m] += s[m];
    }
}

void RingRim::pulse(double speed) {
    if (std::isfinite(speed)) cosineSpeeds[0] += speed;
}

RingRim::Samples RingRim::displacement() const {
    const Basis& b = basis();
    Samples out{};
    for (int m = 0; m < kModes; ++m) {
        const double c = cosines[m];
        const double s = sines[m];
        if (c == 0 && s == 0) continue;
        for (int k = 0; k < N; ++k) out[k] += c * b.cosBySample[m][k] + s * b.sinBySample[m][k];
    }
    // The rim can bulge out much farther than it can dent in without running into the slots.
    for (double& value : out) value = std::clamp(value, -24.0, 64.0);
    return out;
}

double RingRim::velocity(double angle) const {
    if (!std::isfinite(angle)) return 0;
    // cos(mθ) and sin(mθ) by the angle-addition recurrence: two trigonometric calls instead of sixteen.
    const double c1 = std::cos(angle);
    const double s1 = std::sin(angle);
    double c = 1;
    double s = 0;
    double speed = 0;
    for (int m = 0; m < 8; ++m) {
        speed += cosineSpeeds[m] * c + sineSpeeds[m] * s;
        // next holds the new cosine because the sine's line still needs the old one.
        const double next = c * c1 - s * s1;
        s = s * c1 + c * s1;
        c = next;
    }
    return speed;
}

bool RingRim::isResting() const {
    // Speed counts too, since a mode passing through its target is in place yet still moving.
    for (int m = 0; m < kModes; ++m) {
        if (std::abs(cosines[m] - targetCosines[m]) > 0.02 || std::abs(sines[m] - targetSines[m]) > 0.02 ||
            std::abs(cosineSpeeds[m]) > 0.4 || std::abs(sineSpeeds[m]) > 0.4)
            return false;
    }
    return true;
}

void RingRim::still() {
    // Amplitudes stay, so a later step() starts from this shape with no speed.
    cosineSpeeds.fill(0);
    sineSpeeds.fill(0);
}

void RingRim::snap() {
    cosines = targetCosines;
    sines = targetSines;
    still();
}

void RingRim::settle(const Samples& samples) {
    project(samples, targetCosines, targetSines);
    snap();
}

} // namespace orvane
