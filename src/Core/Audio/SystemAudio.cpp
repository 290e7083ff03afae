/*
 * Wraps the platform's sound system so that its callers get either a usable answer or none. Each
 * call asks the system again and nothing is cached, so a device that disappears shows up as an
 * empty result or a failed write. Display speakers are found separately, by matching an output
 * device to a screen.
 */
#include "Core/Audio/SystemAudio.hpp"

#include <algorithm>
#include <cmath>

namespace orvane {

SystemAudio::SystemAudio(std::shared_ptr<AudioSystem> audio, std::shared_ptr<SpeakerDisplays> speakers)
    : audio_(std::move(audio)), speakers_(std::move(speakers)) {}

std::optional<std::string> SystemAudio::defaultDevice(AudioScope scope) const {
    auto device = audio_->defaultDevice(scope);
    // An empty UID names no device, so callers need only test for nullopt.
    if (device && device->empty()) return std::nullopt;
    return device;
}

bool SystemAudio::hasSettableVolume(const std::string& device, AudioScope scope) const {
    return audio_->hasSettableVolume(device, scope);
}

std::optional<float> SystemAudio::volume(const std::string& device, AudioScope scope) const {
    if (!audio_->hasSettableVolume(device, scope)) return std::nullopt;
    const auto level = audio_->volume(device, scope);
    if (!level || !std::isfinite(*level)) return std::nullopt;
    return level;
}

bool SystemAudio::setVolume(const std::string& device, AudioScope scope, float volume) const {
    // The write is not tried when the volume can't be set.
    return audio_->hasSettableVolume(device, scope) && audio_->setVolume(device, scope, volume);
}

std::optional<bool> SystemAudio::isMuted(const std::string& device, AudioScope scope) const {
    if (!audio_->hasMute(device, scope)) return std::nullopt;
    return audio_->isMuted(device, scope);
}

bool SystemAudio::setMuted(const std::string& device, AudioScope scope, bool muted) const {
    if (!audio_->hasMute(device, scope) || !audio_->setMuted(device, scope, muted)) return false;
    // A state that can't be read back is nullopt, which equals neither true nor false, so it
    // counts as failure.
    return isMuted(device, scope) == muted;
}

std::optional<std::uint32_t> SystemAudio::displaySpeakers(const std::string& device) const {
    if (!speakers_) return std::nullopt;
    const auto devices = audio_->devices();
    const auto it = std::find_if(devices.begin(), devices.end(), [&](const AudioDevice& d) { return d.uid == device; });
    if (it == devices.end()) return std::nullopt;
    // Only outputs connected over a display cable can be a display's own speakers.
    if (it->transport != AudioTransport::hdmi && it->transport != AudioTransport::displayPort) return std::nullopt;
    const auto candidates = speakers_->speakerDisplays();
    const auto isCandidate = [&](std::uint32_t display) {
        return std::find(candidates.begin(), candidates.end(), display) != candidates.end();
    };
    if (it->name) {
        // The display whose screen carries the device's name; the first such screen decides.
        for (const auto& screen : speakers_->screens()) {
            if (screen.name != *it->name) continue;
            if (isCandidate(screen.display)) return screen.display;
            break;
        }
    }
    // When the name settled nothing, a single controllable display is taken to be the one. With
    // two or more it would be a guess, and could turn the wrong display.
    if (candidates.size() == 1) return candidates.front();
    return std::nullopt;
}

} // namespace orvane
