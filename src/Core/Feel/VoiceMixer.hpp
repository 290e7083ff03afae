#pragma once

#include "Core/Feel/PcmBuffer.hpp"
#include "Core/Feel/SingleProducerQueue.hpp"
#include "Platform/AudioOutput.hpp"

#include <atomic>
#include <cstddef>
#include <vector>

namespace orvane {

// Mixes a fixed set of voices into a playback stream. The main thread starts sounds on voices; the audio thread
// renders. A voice plays one buffer at a time at its own rate (its pitch); starting a sound on a voice cuts off
// what it still plays. Nothing on the audio path blocks or allocates.
class VoiceMixer final : public AudioRenderSource {
public:
    VoiceMixer(std::size_t voiceCount, int channelCount);

    std::size_t voiceCount() const { return voices_.size(); }

    // Main thread. `buffer` must outlive the mixer's rendering. False when the sound had to be dropped.
    bool play(std::size_t voice, const PcmBuffer& buffer, float rate);
    // Main thread, any time: the output level, 0…1.
    void setVolume(float volume) { volume_.store(volume, std::memory_order_relaxed); }
    float volume() const { return volume_.load(std::memory_order_relaxed); }
    // Main thread, only while the stream is stopped: silences every voice and forgets pending sounds.
    void reset();

    // Audio thread.
    void render(float* interleaved, std::size_t frames) noexcept override;

private:
    struct Start {
        std::size_t voice = 0;
        const PcmBuffer* buffer = nullptr;
        float rate = 1;
    };
    struct VoiceState {
        const PcmBuffer* buffer = nullptr;
        double position = 0;
        double rate = 1;
    };

    void mixVoice(VoiceState& voice, float* interleaved, std::size_t frames) const noexcept;

    int channelCount_;
    std::vector<VoiceState> voices_;
    SingleProducerQueue<Start, 64> starts_;
    std::atomic<float> volume_{1.0f};
};

} // namespace orvane
