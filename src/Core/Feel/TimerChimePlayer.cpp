#include "Core/Feel/TimerChimePlayer.hpp"

#include "Core/Feel/TimerChime.hpp"

namespace orvane {
namespace {

constexpr AudioFormat kFormat{TimerChimePlayer::kSampleRate, 2};

} // namespace

TimerChimePlayer::TimerChimePlayer(std::shared_ptr<AudioOutput> output, std::shared_ptr<Scheduler> scheduler)
    : output_(std::move(output)), scheduler_(std::move(scheduler)) {
    // A new default output is picked up by the next chime.
    outputChanges_ = output_->observeChanges([this] { dropStream(); });
}

TimerChimePlayer::~TimerChimePlayer() {
    outputChanges_.disconnect();
    // The stream goes first: once it is gone nothing reads the mixer or the sound.
    stream_.reset();
}

void TimerChimePlayer::dropStream() {
    stopTask_.cancel();
    stream_.reset();
    mixer_.reset();
}

void TimerChimePlayer::play() {
    if (!sound_) sound_ = PcmBuffer::fromMono(timerChimeSamples(kSampleRate), kFormat);
    if (!sound_) return;
    if (!stream_) {
        auto mixer = std::make_shared<VoiceMixer>(1, kFormat.channelCount);
        stream_ = output_->makeStream(kFormat, mixer);
        if (!stream_) return;
        mixer_ = std::move(mixer);
    }
    stream_->stop();
    mixer_->reset();
    mixer_->play(0, *sound_, 1);
    if (stream_->start()) return;
    stopTask_ = scheduler_->after(sound_->seconds() + kStreamTailSeconds, [this] { stream_->stop(); });
}

} // namespace orvane
