#pragma once

#include "Core/Feel/PcmBuffer.hpp"
#include "Core/Models/CrownSoundProfile.hpp"

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace orvane {

// Synthesizes the detent click of every sound profile from a few damped sine partials.
struct CrownSoundSynthesizer {
    CrownSoundSynthesizer() = delete;

    // The rate of the sound engine's playback format.
    static constexpr double sampleRate = 48'000;

    // Shapes `generator` (time in seconds → raw sample) into a click: at least 16 samples, a 0.18 ms raised-cosine
    // fade-in and 1.5 ms fade-out, no DC offset, exact zeros at both ends, and `targetPeak` as the largest absolute
    // sample (all zeros when the generator is silent). An unusable sample rate gives no samples.
    static std::vector<float> buildWaveform(double durationMs, double sampleRate, float targetPeak,
                                            const std::function<double(double)>& generator);

    // The click of one profile; silent has none.
    static std::vector<float> rawMonoWaveform(CrownSoundProfile profile, double sampleRate);

    // The click in `format`; nullopt for silent, a missing or unusable format, or an empty waveform.
    static std::optional<PcmBuffer> makeBuffer(CrownSoundProfile profile, const std::optional<AudioFormat>& format);

    // Every audible profile's click; a profile whose buffer cannot be made is left out.
    static std::map<CrownSoundProfile, PcmBuffer> makeAllBuffers(const AudioFormat& format);
};

} // namespace orvane
