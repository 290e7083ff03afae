/*
 * Answers speaker queries from the controls the display registry holds and passes volume changes
 * back to it. A display counts as having a speaker when its entry has a volume control.
 */
#include "Core/Knob/System/ExternalSpeakerDisplays.hpp"

#include "Core/Knob/Display/Ddc.hpp"

namespace orvane {

std::vector<std::uint32_t> ExternalSpeakerDisplays::speakerDisplays() const {
    std::vector<std::uint32_t> displays;
    for (const auto& [display, control] : displays_->controls().get()) {
        if (control.volume) displays.push_back(display);
    }
    return displays;
}

std::optional<SpeakerDisplays::Level> ExternalSpeakerDisplays::speakerLevel(std::uint32_t display) const {
    const auto& controls = displays_->controls().get();
    const auto it = controls.find(display);
    if (it == controls.end() || !it->second.volume) return std::nullopt;
    // Gives the device's own numbers, such as 30 of 50, whereas writing takes a percentage.
    return Level{double(it->second.volume->current), double(it->second.volume->max)};
}

std::vector<SpeakerDisplays::Screen> ExternalSpeakerDisplays::screens() const {
    std::vector<Screen> screens;
    // Lists each screen the service reports, with or without a speaker.
    for (const ScreenInfo& screen : screens_->screens()) screens.push_back({screen.displayID, screen.name});
    return screens;
}

bool ExternalSpeakerDisplays::writeSpeakerVolume(double percent, std::uint32_t display) {
    return displays_->write(percent, ddc::speakerVolumeCode, display);
}

} // namespace orvane
