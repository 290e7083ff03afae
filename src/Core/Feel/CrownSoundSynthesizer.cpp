/*
 * Computes the detent clicks as short mono waveforms and packs them into buffers, keyed by
 * profile. A generator gives the raw signal at a time in seconds; buildWaveform() samples it,
 * fades both ends, removes the DC offset and scales the peak, in that order. Because of the final
 * scaling, only the proportions between a generator's partials matter, not its overall level. No
 * state is kept between calls.
 */
#include "Core/Feel/CrownSoundSynthesizer.hpp"
#include "Core/Feel/SynthesisMath.hpp"

#include <algorithm>
#include <cmath>

namespace orvane {
namespace {

using synthesis::decay;
using synthesis::pi;
using synthesis::twoPi;

// Four partials, each higher one with a shorter decay time (1.4 ms down to 0.42 ms), so the click
// starts bright and darkens. The phase offsets make it start away from zero; the attack ramp in
// buildWaveform() hides that jump.
double watchCrown(double t) {
    constexpr double w1 = twoPi * 1180, w2 = twoPi * 3520, w3 = twoPi * 6350, w4 = twoPi * 9700;
    return 0.42 * std::sin(w1 * t) * decay(t, 0.0014) + 0.65 * std::sin(w2 * t) * decay(t, 0.00095) +
           0.45 * std::sin(w3 * t + 0.4) * decay(t, 0.00065) + 0.25 * std::sin(w4 * t + 1.1) * decay(t, 0.00042);
}

double studioEncoder(double t) {
    // A low partial gliding from 230 Hz down to 125 Hz, written as its phase.
    constexpr double w2 = twoPi * 1320;
    // 0.3675 is 105 Hz times the 0.0035 s decay time, so the phase's slope starts at 125 + 105 =
    // 230 Hz and settles towards 125 Hz.
    return 0.82 * std::sin(twoPi * (125 * t + 0.3675 * (1 - decay(t, 0.0035)))) * decay(t, 0.0031) +
           0.34 * std::sin(w2 * t) * decay(t, 0.0011);
}

double cameraAperture(double t) {
    // A short high tick, then 1.1 ms later a three-partial click faded in over 0.15 ms.
    constexpr double w0 = twoPi * 4200, w1 = twoPi * 2720, w2 = twoPi * 5180, w3 = twoPi * 7850;
    double sample = 0.32 * std::sin(w0 * t) * decay(t, 0.00055);
    const double tau = t - 0.0011;
    // Before the second click tau is negative, and the fade-in factor would be negative too. At t
    // = 1.175 ms tau is 0.075 ms, so the click stands at half its level.
    if (tau > 0) {
        sample += std::min(tau / 0.00015, 1.0) *
                  (0.68 * std::sin(w1 * tau) * decay(tau, 0.00145) +
                   0.5 * std::sin(w2 * tau + 0.3) * decay(tau, 0.00095) +
                   0.28 * std::sin(w3 * tau + 0.9) * decay(tau, 0.0006));
    }
    return sample;
}

double woodenRatchet(double t) {
    constexpr double w1 = twoPi * 510, w2 = twoPi * 1066, w3 = twoPi * 1744, w4 = twoPi * 2890;
    return 0.75 * std::sin(w1 * t) * decay(t, 0.0036) + 0.48 * std::sin(w2 * t + 0.25) * decay(t, 0.0022) +
           0.28 * std::sin(w3 * t + 0.7) * decay(t, 0.0012) + 0.22 * std::sin(w4 * t) * decay(t, 0.00065);
}

double softBubble(double t) {
    // Rises from 410 Hz to 960 Hz over 16.5 ms under a half-sine swell.
    constexpr double sweep = 550.0 * 0.0165;
    const double x = std::min(t / 0.0165, 1.0);
    // The slope of this phase is 410 + 550 * x^1.6 Hz: 410 at the start, about 591 halfway and 960
    // at x = 1. Dividing by 2.6 cancels the factor that differentiating the power brings in.
    const double phase = twoPi * (410 * t + sweep * std::pow(x, 2.6) / 2.6);
    const double amplitude = decay(t, 0.0075) * std::sin(pi * x);
    return amplitude * std::sin(phase) + 0.14 * amplitude * std::sin(2 * phase);
}

struct TickSound {
    double durationMs;
    float peak;
    double (*generator)(double);
};

std::optional<TickSound> tickSound(CrownSoundProfile profile) {
    switch (profile) {
    case CrownSoundProfile::watchCrown: return TickSound{6.8, 0.72f, watchCrown};
    case CrownSoundProfile::studioEncoder: return TickSound{13.5, 0.8f, studioEncoder};
    case CrownSoundProfile::cameraAperture: return TickSound{9.5, 0.78f, cameraAperture};
    case CrownSoundProfile::woodenRatchet: return TickSound{15, 0.78f, woodenRatchet};
    case CrownSoundProfile::softBubble: return TickSound{16.5, 0.68f, softBubble};
    case CrownSoundProfile::silent: return std::nullopt;
    }
    return std::nullopt;
}

std::size_t roundedCount(double value, std::size_t minimum) {
    // Converting a negative or NaN double to an unsigned integer is undefined, so these never
    // reach the cast.
    if (!(value >= 0)) return minimum; // negative or NaN
    return std::max(static_cast<std::size_t>(std::round(value)), minimum);
}

} // namespace

std::vector<float> CrownSoundSynthesizer::buildWaveform(double durationMs, double sampleRate, float targetPeak,
                                                        const std::function<double(double)>& generator) {
    // Written as a negated comparison so that a NaN duration is refused as well.
    if (!isUsableFormat(AudioFormat{sampleRate, 1}) || !(durationMs <= 60'000)) return {};
    // At 48,000 Hz, 6.8 ms gives 326.4, rounded to 326 samples. The minimum of 16 also keeps count
    // - 1 above zero for the divisions below.
    const std::size_t count = roundedCount(durationMs * 0.001 * sampleRate, 16);
    const std::size_t attack = roundedCount(sampleRate * 0.00018, 4);
    const std::size_t release = roundedCount(sampleRate * 0.0015, 12);

    std::vector<double> x(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t remaining = count - 1 - i;
        double envelope = 1;
        if (i < attack) envelope = 0.5 * (1 - std::cos(pi * static_cast<double>(i) / static_cast<double>(attack)));
        if (remaining < release) {
            // Multiplied rather than assigned, because in a very short sound the attack and
            // release ramps overlap.
            envelope *= 0.5 * (1 - std::cos(pi * static_cast<double>(remaining) / static_cast<double>(release)));
        }
        x[i] = generator(static_cast<double>(i) / sampleRate) * envelope;
    }

    // Remove the DC offset along a half-sine, so the correction vanishes at both ends.
    double sum = 0;
    for (const double v : x) sum += v;
    const double mean = sum / static_cast<double>(count);
    std::vector<double> weights(count);
    double weightSum = 0;
    for (std::size_t k = 0; k < count; ++k) {
        weights[k] = std::sin(static_cast<double>(k) * pi / static_cast<double>(count - 1));
        weightSum += weights[k];
    }
    const double meanWeight = std::max(weightSum / static_cast<double>(count), 1e-9);
    // Dividing by the mean weight makes the corrections add up to the whole offset, so the samples
    // then sum to zero apart from rounding.
    for (std::size_t k = 0; k < count; ++k) x[k] -= mean * weights[k] / meanWeight;
    // The sine of pi isn't exactly zero in floating point, so both ends are set to it outright.
    x.front() = 0;
    x.back() = 0;

    double peak = 0;
    for (const double v : x) peak = std::max(peak, std::abs(v));
    // Measured after the offset is gone, since removing it shifts the peak. A peak of 1.44 with a
    // target of 0.72 gives a gain of 0.5; a practically silent waveform gets 0 instead of a huge
    // gain.
    const double gain = peak > 1e-9 ? static_cast<double>(targetPeak) / peak : 0.0;

    std::vector<float> samples(count);
    for (std::size_t k = 0; k < count; ++k) samples[k] = static_cast<float>(gain * x[k]);
    return samples;
}

std::vector<float> CrownSoundSynthesizer::rawMonoWaveform(CrownSoundProfile profile, double rate) {
    const auto sound = tickSound(profile);
    if (!sound) return {};
    return buildWaveform(sound->durationMs, rate, sound->peak, sound->generator);
}

std::optional<PcmBuffer> CrownSoundSynthesizer::makeBuffer(CrownSoundProfile profile,
                                                           const std::optional<AudioFormat>& format) {
    if (!format || !isUsableFormat(*format)) return std::nullopt;
    return PcmBuffer::fromMono(rawMonoWaveform(profile, format->sampleRate), *format);
}

std::map<CrownSoundProfile, PcmBuffer> CrownSoundSynthesizer::makeAllBuffers(const AudioFormat& format) {
    std::map<CrownSoundProfile, PcmBuffer> buffers;
    for (const auto profile : allCases<CrownSoundProfile>()) {
        if (profile == CrownSoundProfile::silent) continue;
        // A sound that can't be made is left out of the map, and CrownAudioEngine::playTick()
        // plays nothing for a profile it doesn't find there.
        if (auto buffer = makeBuffer(profile, format)) buffers.emplace(profile, std::move(*buffer));
    }
    return buffers;
}

} // namespace orvane
