#pragma once

#include "Core/Feel/PcmBuffer.hpp"
#include "Core/Feel/RingSoundCue.hpp"

#include <map>
#include <vector>

namespace orvane {

// Synthesizes the Ring's focus, open and fire cues.
struct RingSoundSynthesizer {
    RingSoundSynthesizer() = delete;

    static std::vector<float> rawMonoWaveform(RingSoundCue cue, double sampleRate);

    // Every cue at the format's rate; a cue whose buffer cannot be made is left out.
    static std::map<RingSoundCue, PcmBuffer> makeAllBuffers(const AudioFormat& format);
};

} // namespace orvane
