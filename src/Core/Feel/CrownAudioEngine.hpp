#pragma once

#include "Base/Support/Clock.hpp"
#include "Base/Support/Scheduler.hpp"
#include "Base/Support/Signal.hpp"
#include "Core/Feel/AudioPlaybackPolicy.hpp"
#include "Core/Feel/PcmBuffer.hpp"
#include "Core/Feel/RingCuePlayer.hpp"
#include "Core/Feel/RingSoundCue.hpp"
#include "Core/Feel/VoiceMixer.hpp"
#include "Core/Models/CrownSoundProfile.hpp"
#include "Platform/AudioOutput.hpp"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// Plays the detent clicks and the Ring's cues with low latency: every sound is synthesized ahead into a buffer,
// a tick only starts that buffer on the next of a few voices, and the engine stays awake while sounds are wanted
// (it sleeps 3 s after the last one). The stream itself runs only while a sound plays (plus a short tail): a
// running stream asks for samples every few milliseconds even when all it gets is silence, and starting it again
// costs no more than a wake-up. Rebuilds itself when the default output device changes. No failure reaches
// the caller: a sound that cannot play is dropped, and a missing output is logged once. Main thread only.
class CrownAudioEngine final : public RingCuePlayer {
public:
    // What a voice last did, as the main thread told it (the mixer plays it on the audio thread).
    struct Voice {
        bool isPlaying = false;
        float rate = 1;
        int soundsStarted = 0;
        std::size_t lastSoundFrames = 0;
    };

    static constexpr double kMinimumCueSpacing = 0.028; // focus cues only

    CrownAudioEngine(std::shared_ptr<AudioOutput> output, std::shared_ptr<Scheduler> scheduler,
                     std::shared_ptr<const Clock> clock, int voiceCount = 4);
    ~CrownAudioEngine();
    CrownAudioEngine(const CrownAudioEngine&) = delete;
    CrownAudioEngine& operator=(const CrownAudioEngine&) = delete;

    // normalizedSpeed 0 (slow) … 1 (fast) raises the pitch slightly; `at` is the caller's monotonic time.
    void playTick(double normalizedSpeed, double at) override;
    void play(RingSoundCue cue, double at) override;
    // Starts the output ahead of the first tick.
    void warmUp() override;
    // Stops the output at once; the voices and sounds stay ready for the next start.
    void sleepEngineNow();

    CrownSoundProfile profile() const { return profile_; }
    // Silent also puts the output to sleep.
    void setProfile(CrownSoundProfile profile);
    float volume() const { return volume_; }
    // Clamped to 0…1; NaN becomes 0.
    void setVolume(float volume);

    bool isEngineAwake() const { return isEngineAwake_; }
    bool isGraphConfigured() const { return isGraphConfigured_; }
    const AudioPlaybackPolicy& playbackPolicy() const { return playbackPolicy_; }
    const std::vector<Voice>& voices() const { return voices_; }
    int voiceCount() const { return voiceCount_; }
    double minimumTickSpacingSeconds() const { return minimumTickSpacingSeconds_; }

private:
    bool gatesClosed() const;
    bool isRunning() const;
    void ensureEngineRunning();
    void setupAudioGraph();
    void startOnNextVoice(const PcmBuffer& buffer, float rate);
    void keepStreamFor(double seconds);
    void stopStream();
    void scheduleIdleSleep();
    void scheduleIdleCheck(double delay);
    void handleOutputChange();
    void markUnavailable(std::string_view reason);
    void tearDownGraph();

    std::shared_ptr<AudioOutput> output_;
    std::shared_ptr<Scheduler> scheduler_;
    std::shared_ptr<const Clock> clock_;

    CrownSoundProfile profile_ = CrownSoundProfile::watchCrown;
    float volume_ = 0.7f;
    AudioPlaybackPolicy playbackPolicy_;
    int voiceCount_;
    std::vector<Voice> voices_;
    // The sounds the mixer reads; they outlive every stream that plays them.
    std::map<CrownSoundProfile, PcmBuffer> buffers_;
    std::map<RingSoundCue, PcmBuffer> cueBuffers_;
    std::shared_ptr<VoiceMixer> mixer_;
    std::unique_ptr<AudioOutputStream> stream_;
    double lastCueTimestamp_ = -1.0;
    std::int64_t cueCount_ = 0;
    std::size_t nextVoiceIndex_ = 0;
    bool isGraphConfigured_ = false;
    std::optional<std::string> builtOutputDevice_;
    ScopedTask idleSleepTask_;
    ScopedTask streamStopTask_;
    // Clock time when the last sound started so far ends.
    double soundingUntil_ = 0;
    double lastTickTimestamp_ = -1.0;
    double minimumTickSpacingSeconds_ = 0.008;
    bool isEngineAwake_ = false;
    Connection outputChanges_;
};

} // namespace orvane
