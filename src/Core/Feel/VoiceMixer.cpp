/*
 * Carries sounds from the thread that calls play() to the one that calls render() through the
 * starts_ queue. render() first moves queued starts into the voices, then adds each active voice
 * to the output, and last applies volume and limits. Outside reset(), only render() changes the
 * voice states, so they need no lock.
 */
#include "Core/Feel/VoiceMixer.hpp"

#include <algorithm>
#include <cmath>

namespace orvane {

VoiceMixer::VoiceMixer(std::size_t voiceCount, int channelCount)
    : channelCount_(std::max(channelCount, 1)), voices_(voiceCount) {}

bool VoiceMixer::play(std::size_t voice, const PcmBuffer& buffer, float rate) {
    // These checks let render() index voices_ directly and guarantee at least one source channel;
    // !(rate > 0) also turns away NaN.
    if (voice >= voices_.size() || buffer.frameLength() == 0 || !(rate > 0)) return false;
    return starts_.push(Start{voice, &buffer, rate});
}

void VoiceMixer::reset() {
    starts_.clear();
    for (auto& voice : voices_) voice = VoiceState{};
}

void VoiceMixer::render(float* interleaved, std::size_t frames) noexcept {
    while (const auto start = starts_.pop()) voices_[start->voice] = VoiceState{start->buffer, 0, start->rate};

    // mixVoice adds to the output, so the block must start at zero.
    std::fill(interleaved, interleaved + frames * static_cast<std::size_t>(channelCount_), 0.0f);
    for (auto& voice : voices_) {
        if (voice.buffer) mixVoice(voice, interleaved, frames);
    }
    // Four loud voices can add up past full scale; keep the stream within it.
    const float volume = volume_.load(std::memory_order_relaxed);
    for (std::size_t i = 0; i < frames * static_cast<std::size_t>(channelCount_); ++i) {
        interleaved[i] = std::clamp(interleaved[i] * volume, -1.0f, 1.0f);
    }
}

void VoiceMixer::mixVoice(VoiceState& voice, float* interleaved, std::size_t frames) const noexcept {
    // Resamples by linear interpolation: the rate is how many source frames one output frame advances.
    const auto& channels = voice.buffer->channels;
    const std::size_t length = voice.buffer->frameLength();
    const int sourceChannels = static_cast<int>(channels.size());
    for (std::size_t frame = 0; frame < frames; ++frame) {
        const auto index = static_cast<std::size_t>(voice.position);
        if (index >= length) {
            voice.buffer = nullptr;
            return;
        }
        // At rate 1.5 the positions run 0, 1.5, 3; position 1.5 gives the value halfway between
        // samples 1 and 2.
        const auto fraction = static_cast<float>(voice.position - static_cast<double>(index));
        float* out = interleaved + frame * static_cast<std::size_t>(channelCount_);
        for (int c = 0; c < channelCount_; ++c) {
            // Output channels beyond the source's repeat its last one, so a mono sound reaches
            // them all.
            const auto& samples = channels[static_cast<std::size_t>(std::min(c, sourceChannels - 1))];
            // The last sample slides towards zero instead of reading past the end.
            const float next = index + 1 < length ? samples[index + 1] : 0.0f;
            out[c] += samples[index] + (next - samples[index]) * fraction;
        }
        voice.position += voice.rate;
    }
}

} // namespace orvane
