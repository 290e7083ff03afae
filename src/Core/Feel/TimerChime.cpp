/*
 * Builds the timer chime from two overlapping decaying notes, which buildWaveform samples, fades
 * and scales.
 */
#include "Core/Feel/TimerChime.hpp"

#include "Core/Feel/CrownSoundSynthesizer.hpp"
#include "Core/Feel/SynthesisMath.hpp"

#include <algorithm>
#include <cmath>

namespace orvane {
namespace {

double chime(double t) {
    using synthesis::decay;
    using synthesis::twoPi;
    constexpr double g = twoPi * 784, harmonic = twoPi * 2352, e = twoPi * 1318.5;
    double sample = std::sin(g * t) * decay(t, 0.42) + 0.25 * std::sin(harmonic * t) * decay(t, 0.1);
    const double tau = t - 0.18;
    // The second note runs on its own clock, so it starts at phase zero; its gain ramps over 4 ms,
    // reaching half at 2 ms.
    if (tau > 0) sample += std::min(tau / 0.004, 1.0) * 0.85 * std::sin(e * tau) * std::exp(-2 * tau);
    return sample;
}

} // namespace

std::vector<float> timerChimeSamples(double sampleRate) {
    return CrownSoundSynthesizer::buildWaveform(1600, sampleRate, 0.32f, chime);
}

} // namespace orvane
