#pragma once

#include "Core/Audio/SystemAudio.hpp"
#include "Core/Knob/KnobTarget.hpp"

#include <memory>

namespace orvane {

// The "volume" Knob (the default output's level) and the "micGain" Knob (the default input's level), in percent.
// Raising the level unmutes; cancelling puts the level and the mute state found at reading back; pressing toggles
// mute. When the sound goes to a display's own speakers, which have no volume of their own here, the display's
// speaker volume is turned over DDC/CI instead.
class SystemVolumeTarget final : public KnobTarget {
public:
    static constexpr const char* kVolumeID = "volume";
    static constexpr const char* kMicGainID = "micGain";

    // "volume" serves the output, "micGain" the input.
    SystemVolumeTarget(std::shared_ptr<SystemAudio> audio, AudioScope scope);

    std::string id() const override;
    KnobReadback read(Point near) override;
    std::optional<double> write(double value) override;
    bool hasPress() const override { return true; }
    void press() override;
    void restore(double value) override;

private:
    // The level as the device takes it: a fraction clamped to 0…`ceiling`, with a value that is not a number as 0.
    static float deviceLevel(double percent, double ceiling = 1);
    bool isInput() const { return scope_ == AudioScope::input; }

    std::shared_ptr<SystemAudio> audio_;
    AudioScope scope_;
    std::optional<std::string> device_;
    std::optional<bool> mutedAtRead_;
    // The level found at reading; a device boosted past 100 % gets exactly that level back on restore.
    std::optional<float> levelAtRead_;
    std::optional<std::uint32_t> speakers_;
    std::optional<double> levelBeforeMute_;
};

} // namespace orvane
