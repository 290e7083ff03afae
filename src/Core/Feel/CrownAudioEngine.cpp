#include "Core/Feel/CrownAudioEngine.hpp"

#include "Base/Support/Log.hpp"
#include "Core/Feel/CrownSoundSynthesizer.hpp"
#include "Core/Feel/RingSoundSynthesizer.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace orvane {
namespace {

constexpr float kMinimumAudibleVolume = 0.001f;
constexpr const char* kNoDevice = "no default output device";
constexpr double kIdleSlack = 0.001;

// 0.97 at rest up to 1.03 at full speed, in single precision.
float tickRate(double normalizedSpeed) {
    const float speed = normalizedSpeed > 0 ? static_cast<float>(std::min(normalizedSpeed, 1.0)) : 0.0f;
    return 0.97f + 0.06f * speed;
}

} // namespace

CrownAudioEngine::CrownAudioEngine(std::shared_ptr<AudioOutput> output, std::shared_ptr<Scheduler> scheduler,
                                   std::shared_ptr<const Clock> clock, int voiceCount)
    : output_(std::move(output)),
      scheduler_(std::move(scheduler)),
      clock_(std::move(clock)),
      voiceCount_(std::max(voiceCount, 2)) {
    // The connection ends with the engine, so the callback never outlives it.
    outputChanges_ = output_->observeChanges([this] { handleOutputChange(); });
}

CrownAudioEngine::~CrownAudioEngine() {
    outputChanges_.disconnect();
    // The stream goes first: once it is gone nothing reads the mixer or the sounds.
    stream_.reset();
}

bool CrownAudioEngine::gatesClosed() const {
    return profile_ == CrownSoundProfile::silent || !(volume_ > kMinimumAudibleVolume);
}

bool CrownAudioEngine::isRunning() const { return stream_ && stream_->isRunning(); }

void CrownAudioEngine::playTick(double normalizedSpeed, double at) {
    if (gatesClosed()) return;
    if (!(at - lastTickTimestamp_ >= minimumTickSpacingSeconds_)) return; // NaN fails too
    lastTickTimestamp_ = at;
    playbackPolicy_.lastActivity = clock_->now();
    ensureEngineRunning();
    if (!isRunning()) return;
    const auto buffer = buffers_.find(profile_);
    if (buffer == buffers_.end() || voices_.empty()) return;
    startOnNextVoice(buffer->second, tickRate(normalizedSpeed));
}

void CrownAudioEngine::play(RingSoundCue cue, double at) {
    if (gatesClosed()) return;
    if (cue == RingSoundCue::focus && !(at - lastCueTimestamp_ >= kMinimumCueSpacing)) return;
    lastCueTimestamp_ = at;
    playbackPolicy_.lastActivity = clock_->now();
    ensureEngineRunning();
    if (!isRunning()) return;
    const auto buffer = cueBuffers_.find(cue);
    if (buffer == cueBuffers_.end() || voices_.empty()) return;
    // Successive cues alternate slightly up and down in pitch.
    const float rate = cueCount_ % 2 == 0 ? 1.015f : 0.985f;
    ++cueCount_;
    startOnNextVoice(buffer->second, rate);
}

void CrownAudioEngine::warmUp() {
    if (gatesClosed()) return;
    playbackPolicy_.lastActivity = clock_->now();
    ensureEngineRunning();
    if (!isEngineAwake_) return;
    scheduleIdleSleep();
    keepStreamFor(0);
}

void CrownAudioEngine::sleepEngineNow() {
    idleSleepTask_ = ScopedTask{};
    stopStream();
    isEngineAwake_ = false;
}

void CrownAudioEngine::keepStreamFor(double seconds) {
    const double now = clock_->now();
    soundingUntil_ = std::max(soundingUntil_, now + seconds);
    streamStopTask_ = scheduler_->after(soundingUntil_ - now + kStreamTailSeconds, [this] { stopStream(); });
}

void CrownAudioEngine::stopStream() {
    streamStopTask_ = ScopedTask{};
    if (!stream_) return;
    if (stream_->isRunning()) {
        for (auto& voice : voices_) voice.isPlaying = false;
    }
    stream_->stop();
    mixer_->reset();
}

void CrownAudioEngine::setProfile(CrownSoundProfile profile) {
    profile_ = profile;
    if (profile == CrownSoundProfile::silent) sleepEngineNow();
}

void CrownAudioEngine::setVolume(float volume) {
    volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    if (isGraphConfigured_) mixer_->setVolume(volume_);
}

void CrownAudioEngine::ensureEngineRunning() {
    // After a failure the output is left alone until it changes.
    if (playbackPolicy_.isOutputUnavailable) return;
    const auto device = output_->defaultOutputDevice();
    if (!device) {
        markUnavailable(kNoDevice);
        return;
    }
    if (!isGraphConfigured_) {
        setupAudioGraph();
        builtOutputDevice_ = device;
        if (!isGraphConfigured_) return;
    }
    if (stream_->isRunning()) {
        isEngineAwake_ = true;
        return;
    }
    if (const auto error = stream_->start()) {
        markUnavailable(*error);
        return;
    }
    isEngineAwake_ = true;
}

void CrownAudioEngine::markUnavailable(std::string_view reason) {
    playbackPolicy_.isOutputUnavailable = true;
    if (!playbackPolicy_.hasLoggedFailure) {
        playbackPolicy_.hasLoggedFailure = true;
        logLine("Orvane audio output unavailable: " + std::string(reason) +
                "; waiting for an output configuration change");
    }
    isEngineAwake_ = false;
}

void CrownAudioEngine::setupAudioGraph() {
    const AudioFormat format{CrownSoundSynthesizer::sampleRate, 2};
    auto mixer = std::make_shared<VoiceMixer>(static_cast<std::size_t>(voiceCount_), format.channelCount);
    auto stream = output_->makeStream(format, mixer);
    if (!stream) return;
    // Synthesized on first use and after every rebuild, so a tick only has to start a ready buffer.
    buffers_ = CrownSoundSynthesizer::makeAllBuffers(format);
    cueBuffers_ = RingSoundSynthesizer::makeAllBuffers(format);
    mixer->setVolume(volume_);
    voices_.assign(static_cast<std::size_t>(voiceCount_), Voice{});
    mixer_ = std::move(mixer);
    stream_ = std::move(stream);
    isGraphConfigured_ = true;
}

void CrownAudioEngine::startOnNextVoice(const PcmBuffer& buffer, float rate) {
    const std::size_t index = nextVoiceIndex_;
    // A full start queue means the audio thread has fallen behind: the sound is dropped, and the voice keeps
    // what it was doing.
    if (!mixer_->play(index, buffer, rate)) return;
    nextVoiceIndex_ = (nextVoiceIndex_ + 1) % voices_.size();
    auto& voice = voices_[index];
    voice.isPlaying = true;
    voice.rate = rate;
    ++voice.soundsStarted;
    voice.lastSoundFrames = buffer.frameLength();
    scheduleIdleSleep();
    keepStreamFor(buffer.seconds(rate));
}

void CrownAudioEngine::scheduleIdleSleep() { scheduleIdleCheck(playbackPolicy_.idleDelay); }

void CrownAudioEngine::scheduleIdleCheck(double delay) {
    idleSleepTask_ = scheduler_->after(delay, [this] {
        const auto& last = playbackPolicy_.lastActivity;
        const double idle = last ? clock_->now() - *last : playbackPolicy_.idleDelay;
        // A millisecond of slack absorbs rounding in the clock's sums.
        if (idle >= playbackPolicy_.idleDelay - kIdleSlack) {
            sleepEngineNow();
        } else {
            // Sound was wanted since this check was scheduled without rescheduling it (a tick that found no sound
            // to play): wait out the rest rather than leave the output awake until the next sound.
            scheduleIdleCheck(playbackPolicy_.idleDelay - idle);
        }
    });
}

void CrownAudioEngine::handleOutputChange() {
    sleepEngineNow();
    const auto device = output_->defaultOutputDevice();
    if (!device) {
        markUnavailable(kNoDevice);
        return;
    }
    if (!playbackPolicy_.isOutputUnavailable && builtOutputDevice_ && *builtOutputDevice_ == *device) return;
    tearDownGraph();
    builtOutputDevice_ = device;
    lastTickTimestamp_ = -1.0;
    playbackPolicy_.isOutputUnavailable = false;
}

void CrownAudioEngine::tearDownGraph() {
    stream_.reset();
    mixer_.reset();
    voices_.clear();
    buffers_.clear();
    cueBuffers_.clear();
    nextVoiceIndex_ = 0;
    isGraphConfigured_ = false;
}

} // namespace orvane
