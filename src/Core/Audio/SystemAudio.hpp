#pragma once

#include "Core/Audio/SpeakerDisplays.hpp"
#include "Platform/AudioSystem.hpp"

#include <memory>

namespace orvane {

// The sound-device questions the volume Knobs, the microphone and the output Actions ask, with the rules they
// share: a mute state counts only when the switch can be set, a volume only when it is finite, a mute write only
// when it reads back.
class SystemAudio {
public:
    // `speakers` may be null: display speakers are then never found.
    SystemAudio(std::shared_ptr<AudioSystem> audio, std::shared_ptr<SpeakerDisplays> speakers);

    std::optional<std::string> defaultDevice(AudioScope scope) const;
    bool hasSettableVolume(const std::string& device, AudioScope scope) const;
    // nullopt when the volume can't be set, can't be read or is not finite.
    std::optional<float> volume(const std::string& device, AudioScope scope) const;
    bool setVolume(const std::string& device, AudioScope scope, float volume) const;
    // nullopt when the device has no settable mute switch or it can't be read.
    std::optional<bool> isMuted(const std::string& device, AudioScope scope) const;
    // True only when the switch then reads the state asked for.
    bool setMuted(const std::string& device, AudioScope scope, bool muted) const;
    // The display whose speakers the output device is, when they can be turned over DDC/CI.
    std::optional<std::uint32_t> displaySpeakers(const std::string& device) const;

    AudioSystem& audio() const { return *audio_; }
    SpeakerDisplays* speakers() const { return speakers_.get(); }

private:
    std::shared_ptr<AudioSystem> audio_;
    std::shared_ptr<SpeakerDisplays> speakers_;
};

} // namespace orvane
