#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// The displays whose own speakers can be turned over DDC/CI, as the external-display registry knows them.
class SpeakerDisplays {
public:
    // A speaker-volume level as the display reports it.
    struct Level {
        double current = 0;
        double maximum = 0;
    };
    // A screen in the system's order with the name it shows to the user.
    struct Screen {
        std::uint32_t display = 0;
        std::string name;
    };

    virtual ~SpeakerDisplays() = default;
    // The displays whose control has a speaker-volume level, in identifier order.
    virtual std::vector<std::uint32_t> speakerDisplays() const = 0;
    // The display's speaker-volume level; nullopt when it has none.
    virtual std::optional<Level> speakerLevel(std::uint32_t display) const = 0;
    virtual std::vector<Screen> screens() const = 0;
    // Queues a speaker-volume write in percent; false when the display has no speaker control.
    virtual bool writeSpeakerVolume(double percent, std::uint32_t display) = 0;
};

} // namespace orvane
