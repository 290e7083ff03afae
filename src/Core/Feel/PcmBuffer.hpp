#pragma once

#include "Platform/AudioOutput.hpp"

#include <cstddef>
#include <optional>
#include <vector>

namespace orvane {

// A ready-made sound in a playback format: one array of float samples per channel (deinterleaved).
struct PcmBuffer {
    AudioFormat format;
    std::vector<std::vector<float>> channels;

    std::size_t frameLength() const { return channels.empty() ? 0 : channels.front().size(); }
    // How long the sound lasts when played at `rate` (source frames per output frame).
    double seconds(double rate = 1) const { return static_cast<double>(frameLength()) / format.sampleRate / rate; }

    // The mono samples copied unchanged into every channel of `format`; nullopt for an empty sound or a format that
    // cannot hold it.
    static std::optional<PcmBuffer> fromMono(const std::vector<float>& samples, const AudioFormat& format);

    friend bool operator==(const PcmBuffer&, const PcmBuffer&) = default;
};

// True for a format the synthesizers can fill: a finite, positive rate of at most 768 kHz and 1 to 32 channels.
bool isUsableFormat(const AudioFormat& format);

} // namespace orvane
