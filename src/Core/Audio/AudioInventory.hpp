#pragma once

#include "Platform/AudioSystem.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// The sound devices the user can pick from, and switching the default output.
class AudioInventory {
public:
    // At most this many output devices are considered for the output list.
    static constexpr std::size_t kOutputsConsidered = 8;
    // Output names are cut to this many user-perceived characters.
    static constexpr std::size_t kTitleLength = 40;

    // One entry of the output list.
    struct Output {
        std::string uid;
        std::string title;
        // The current default output.
        bool isActive = false;
        bool operator==(const Output&) const = default;
    };

    explicit AudioInventory(std::shared_ptr<AudioSystem> audio);

    // The usable input or output devices, in the system's order: those with a stream on that side that are not
    // hidden.
    std::vector<AudioDevice> devices(bool input) const;
    // The outputs to offer: the first eight usable outputs, less those without a UID or name.
    std::vector<Output> outputs() const;
    // Makes the output with this UID the default. With `guardMic`, switching to a Bluetooth output also makes the
    // built-in microphone the default input, so the headset's low-quality microphone doesn't take over. nullopt
    // when the switch went out, else the sentence saying why not.
    std::optional<std::string> switchOutput(const std::string& uid, bool guardMic) const;

private:
    std::shared_ptr<AudioSystem> audio_;
};

} // namespace orvane
