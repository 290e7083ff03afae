/*
 * Drives one level over either of two routes, which reading chooses: the device's own volume
 * (device_) or a display's speakers (speakers_). At most one of the two is set, and writing,
 * restoring and pressing follow it. After a failed read both are empty, so writes and restores do
 * nothing, while a press tries a read of its own first.
 */
#include "Core/Audio/SystemVolumeTarget.hpp"

#include <algorithm>
#include <cmath>

namespace orvane {
namespace {

// What a display's speakers are set to when unmuting with no level remembered.
constexpr double kSpeakerUnmuteLevel = 30;

} // namespace

SystemVolumeTarget::SystemVolumeTarget(std::shared_ptr<SystemAudio> audio, AudioScope scope)
    : audio_(std::move(audio)), scope_(scope) {}

std::string SystemVolumeTarget::id() const { return isInput() ? kMicGainID : kVolumeID; }

float SystemVolumeTarget::deviceLevel(double percent, double ceiling) {
    // A clamp would pass NaN on, so it is caught first.
    if (std::isnan(percent)) return 0.0f;
    // 130 percent becomes 1 under the usual ceiling, but 1.2 when restoring a device that was read
    // at 1.2.
    return static_cast<float>(std::clamp(percent / 100.0, 0.0, ceiling));
}

KnobReadback SystemVolumeTarget::read(Point) {
    // Cleared first, so a failed read can't leave writes going to the previous device.
    // levelBeforeMute_ is kept, because a mute has to outlast the next read.
    device_.reset();
    mutedAtRead_.reset();
    levelAtRead_.reset();
    speakers_.reset();

    const auto device = audio_->defaultDevice(scope_);
    if (!device) return KnobReadback::unavailable(isInput() ? "No microphone" : "No sound output");
    if (!audio_->hasSettableVolume(*device, scope_)) {
        if (isInput()) return KnobReadback::unavailable("This microphone's level can't be set");
        if (const auto display = audio_->displaySpeakers(*device)) {
            if (const auto level = audio_->speakers()->speakerLevel(*display)) {
                speakers_ = display;
                // Displays report on their own scale: 40 of a maximum of 80 gives 50 percent.
                return KnobReadback::value(level->current / level->maximum * 100);
            }
        }
        return KnobReadback::unavailable("This output has fixed volume");
    }
    const auto level = audio_->volume(*device, scope_);
    if (!level) {
        return KnobReadback::unavailable(isInput() ? "Can't read this microphone's level"
                                                   : "Can't read this output's volume");
    }
    // Set only once the level is known, so that restoring has a level and a device from the same
    // read.
    device_ = device;
    levelAtRead_ = level;
    mutedAtRead_ = audio_->audio().isMuted(*device, scope_);
    return KnobReadback::value(static_cast<double>(*level) * 100);
}

std::optional<double> SystemVolumeTarget::write(double value) {
    if (speakers_) {
        if (audio_->speakers()->writeSpeakerVolume(value, *speakers_)) return value;
        return std::nullopt;
    }
    if (!device_) return std::nullopt;
    const float level = deviceLevel(value);
    if (!audio_->setVolume(*device_, scope_, level)) return std::nullopt;
    // Raising the level always makes the sound audible; turning it down to 0 leaves the mute switch alone.
    if (level > 0 && audio_->isMuted(*device_, scope_) == true) (void)audio_->setMuted(*device_, scope_, false);
    // Gives back the level the device settled on, which may differ from the one asked for.
    const auto readBack = audio_->volume(*device_, scope_);
    if (!readBack) return std::nullopt;
    return static_cast<double>(*readBack) * 100;
}

void SystemVolumeTarget::restore(double value) {
    if (speakers_) {
        (void)write(value);
        return;
    }
    if (!device_) return;
    (void)audio_->setVolume(*device_, scope_, deviceLevel(value, std::max(1.0, double(levelAtRead_.value_or(1)))));
    // The mute state goes back after the level, and only when one was found at reading and it has
    // changed since.
    if (!mutedAtRead_) return;
    if (audio_->isMuted(*device_, scope_) == *mutedAtRead_) return;
    (void)audio_->setMuted(*device_, scope_, *mutedAtRead_);
}

void SystemVolumeTarget::press() {
    // A press can come before any turn, when no route has been chosen yet.
    if (!device_ && !speakers_) (void)read(Point{});
    if (speakers_) {
        const auto level = audio_->speakers()->speakerLevel(*speakers_);
        if (!level) return;
        if (level->current <= 0) {
            (void)audio_->speakers()->writeSpeakerVolume(levelBeforeMute_.value_or(kSpeakerUnmuteLevel), *speakers_);
            // Used once: if the speakers are later turned down to 0 by hand, the next press gives
            // the fixed unmute level, not an old one.
            levelBeforeMute_.reset();
        } else {
            // Kept in percent, as the write expects: 45 of 90 is remembered as 50, and the press
            // that finds the display at 0 writes 50.
            levelBeforeMute_ = level->current / level->maximum * 100;
            (void)audio_->speakers()->writeSpeakerVolume(0, *speakers_);
        }
        return;
    }
    if (!device_) return;
    // A device without a settable mute switch ignores the press.
    if (const auto muted = audio_->isMuted(*device_, scope_)) (void)audio_->setMuted(*device_, scope_, !*muted);
}

} // namespace orvane
