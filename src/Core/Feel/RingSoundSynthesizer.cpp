/*
 * Defines each Ring cue as a function of time in seconds and has
 * CrownSoundSynthesizer::buildWaveform sample, fade and scale it. makeAllBuffers then copies each
 * mono result into every channel of the playback format.
 */
#include "Core/Feel/RingSoundSynthesizer.hpp"

#include "Core/Feel/CrownSoundSynthesizer.hpp"
#include "Core/Feel/SynthesisMath.hpp"

#include <algorithm>
#include <cmath>

namespace orvane {
namespace {

using synthesis::decay;
using synthesis::pi;
using synthesis::twoPi;

// The slower partial has fallen to about 1% by the cue's 5 ms end, so little is left to fade out.
double focus(double t) {
    constexpr double w1 = twoPi * 2150, w2 = twoPi * 4600;
    return 0.8 * std::sin(w1 * t) * decay(t, 0.0011) + 0.3 * std::sin(w2 * t + 0.5) * decay(t, 0.0005);
}

double open(double t) {
    // Rises from 300 Hz to 720 Hz over 22 ms under a half-sine swell.
    const double x = std::min(t / 0.022, 1.0);
    // Phase is the integral of the frequency 300 + 420·x^1.2, where 9.24 is 420 × 0.022. Putting
    // the changing frequency straight into sin(2πft) would give the wrong pitch.
    const double phase = twoPi * (300 * t + 9.24 * std::pow(x, 2.2) / 2.2);
    return decay(t, 0.011) * std::sin(pi * x) * std::sin(phase);
}

double fire(double t) {
    // A low partial gliding from 210 Hz down to 96 Hz, written as its phase.
    constexpr double w2 = twoPi * 1050, w3 = twoPi * 3300;
    // The glide's frequency is 96 + 114·e^(−t/0.006), and 0.684 is 114 × 0.006 from integrating
    // it.
    return 0.9 * std::sin(twoPi * (96 * t + 0.684 * (1 - decay(t, 0.006)))) * decay(t, 0.0075) +
           0.5 * std::sin(w2 * t) * decay(t, 0.0013) + 0.18 * std::sin(w3 * t + 0.6) * decay(t, 0.0005);
}

} // namespace

// Durations are in milliseconds. The peak argument sets the final loudness, so the weights inside
// a cue only balance its partials.
std::vector<float> RingSoundSynthesizer::rawMonoWaveform(RingSoundCue cue, double sampleRate) {
    switch (cue) {
    case RingSoundCue::focus: return CrownSoundSynthesizer::buildWaveform(5, sampleRate, 0.26f, focus);
    case RingSoundCue::open: return CrownSoundSynthesizer::buildWaveform(22, sampleRate, 0.3f, open);
    case RingSoundCue::fire: return CrownSoundSynthesizer::buildWaveform(26, sampleRate, 0.74f, fire);
    }
    return {};
}

std::map<RingSoundCue, PcmBuffer> RingSoundSynthesizer::makeAllBuffers(const AudioFormat& format) {
    std::map<RingSoundCue, PcmBuffer> buffers;
    for (const auto cue : allCases<RingSoundCue>()) {
        if (auto buffer = PcmBuffer::fromMono(rawMonoWaveform(cue, format.sampleRate), format)) {
            buffers.emplace(cue, std::move(*buffer));
        }
    }
    return buffers;
}

} // namespace orvane
