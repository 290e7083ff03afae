#pragma once

#include "Core/Audio/SystemAudio.hpp"
#include "Platform/Preferences.hpp"

#include <memory>

namespace orvane {

// Reads and flips the mute state of the default input. A microphone without a mute switch is muted in software:
// its level goes to 0 and the level it had is kept in the preferences, to come back on unmute.
class Microphone {
public:
    static constexpr const char* kLevelBeforeMuteKey = "orvane.micLevelBeforeMute";
    // The level a software unmute restores when none was kept.
    static constexpr double kDefaultLevel = 0.75;

    Microphone(std::shared_ptr<SystemAudio> audio, std::shared_ptr<Preferences> preferences);

    // nullopt when there is no default input or its state can't be known.
    std::optional<bool> isMuted() const;
    // True when the change was applied.
    bool toggle();

private:
    std::shared_ptr<SystemAudio> audio_;
    std::shared_ptr<Preferences> preferences_;
};

} // namespace orvane
