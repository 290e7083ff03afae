/*
 * Answers and flips the default input's mute state, asking for the device anew on each call. A
 * mute switch is preferred; without one, level 0 stands for muted and the preferences carry the
 * earlier level from one toggle to the next.
 */
#include "Core/Audio/Microphone.hpp"

#include <algorithm>
#include <cmath>

namespace orvane {

Microphone::Microphone(std::shared_ptr<SystemAudio> audio, std::shared_ptr<Preferences> preferences)
    : audio_(std::move(audio)), preferences_(std::move(preferences)) {}

std::optional<bool> Microphone::isMuted() const {
    const auto device = audio_->defaultDevice(AudioScope::input);
    if (!device) return std::nullopt;
    // Tests whether a state is known, not whether it is true, so a known "not muted" also returns
    // here.
    if (const auto muted = audio_->isMuted(*device, AudioScope::input)) return muted;
    const auto level = audio_->volume(*device, AudioScope::input);
    if (!level) return std::nullopt;
    return *level == 0;
}

bool Microphone::toggle() {
    const auto device = audio_->defaultDevice(AudioScope::input);
    if (!device) return false;
    if (const auto muted = audio_->isMuted(*device, AudioScope::input)) {
        return audio_->setMuted(*device, AudioScope::input, !*muted);
    }
    const auto level = audio_->volume(*device, AudioScope::input);
    if (!level) return false;
    double next = 0;
    if (*level > 0) {
        // Muting at 0.6 stores 0.6 and leaves next at 0; the following toggle finds level 0 and
        // brings 0.6 back.
        preferences_->set(kLevelBeforeMuteKey, static_cast<double>(*level));
    } else {
        const auto saved = preferences_->value(kLevelBeforeMuteKey);
        next = saved && saved->is_number() ? saved->get<double>() : kDefaultLevel;
        // Must come before the clamp, which would let NaN through.
        if (!std::isfinite(next)) next = kDefaultLevel;
        next = std::clamp(next, 0.0, 1.0);
    }
    return audio_->setVolume(*device, AudioScope::input, static_cast<float>(next));
}

} // namespace orvane
