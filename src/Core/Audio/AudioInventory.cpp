/*
 * Narrows the sound system's device list to what can be offered and switches the default devices.
 * The output list and the switch both start from the same filter, but the switch searches all
 * usable outputs, not just the first eight. No list is kept between calls, so each call sees the
 * devices as they are then.
 */
#include "Core/Audio/AudioInventory.hpp"

#include "Base/Support/Text.hpp"

#include <algorithm>

namespace orvane {

AudioInventory::AudioInventory(std::shared_ptr<AudioSystem> audio) : audio_(std::move(audio)) {}

std::vector<AudioDevice> AudioInventory::devices(bool input) const {
    auto list = audio_->devices();
    std::erase_if(list, [input](const AudioDevice& d) {
        return (input ? d.inputStreams : d.outputStreams) < 1 || d.hidden;
    });
    return list;
}

std::vector<AudioInventory::Output> AudioInventory::outputs() const {
    auto active = audio_->defaultDevice(AudioScope::output);
    if (active && active->empty()) active.reset();
    auto devices = this->devices(false);
    if (devices.size() > kOutputsConsidered) devices.resize(kOutputsConsidered);
    std::vector<Output> list;
    for (const auto& device : devices) {
        // A device that can't say what it is can't be offered; it still took one of the eight places.
        if (device.uid.empty() || !device.name || device.name->empty()) continue;
        // With no default output, active is empty and equals no UID, so no entry is marked.
        list.push_back({device.uid, text::graphemePrefix(*device.name, kTitleLength), active == device.uid});
    }
    return list;
}

std::optional<std::string> AudioInventory::switchOutput(const std::string& uid, bool guardMic) const {
    const auto outputs = devices(false);
    const auto it = std::find_if(outputs.begin(), outputs.end(), [&](const AudioDevice& d) { return d.uid == uid; });
    if (it == outputs.end()) return "Sound output disconnected";
    // The device can go away between the listing and this call, so a refusal gets the same
    // sentence as a UID not found.
    if (!audio_->setDefaultDevice(AudioScope::output, uid)) return "Sound output disconnected";
    if (!guardMic) return std::nullopt;
    // The output has already been switched here, so the early returns below report success.
    if (it->transport != AudioTransport::bluetooth && it->transport != AudioTransport::bluetoothLE) return std::nullopt;
    const auto inputs = devices(true);
    const auto builtIn = std::find_if(inputs.begin(), inputs.end(),
                                      [](const AudioDevice& d) { return d.transport == AudioTransport::builtIn; });
    if (builtIn == inputs.end()) return std::nullopt;
    // A failure here leaves the new output in place, and the sentence says so.
    if (!audio_->setDefaultDevice(AudioScope::input, builtIn->uid)) return "Output switched; built-in mic unavailable";
    return std::nullopt;
}

} // namespace orvane
