#pragma once

#include "Core/Models/HapticStrength.hpp"
#include "Core/Models/TriggerModifier.hpp"
#include "Platform/TouchDevices.hpp"

#include <optional>
#include <string>
#include <vector>

namespace orvane {

// The texts of the lab's Input & Feel tab that depend on the live state: the hint under the pad and the hardware
// pills, each a label with a green (ok) or orange dot.
struct InputFeelTexts {
    struct Pill {
        std::string label;
        bool ok = false;
        friend bool operator==(const Pill&, const Pill&) = default;
    };

    static constexpr const char* padHint = "Place cursor in box & spin 1 finger in a circle";

    // Where else a spin works, naming the trigger key as this keyboard has it.
    static std::string triggerHint(TriggerModifier trigger);
    // "Velocity: -231°/s": rounded to a whole number, halves away from zero.
    static std::string velocity(double degreesPerSecond);

    // The touchpads found, the first one's sensor size, and the haptic actuator.
    static Pill trackpads(int count);
    static Pill touchpadSize(const std::vector<TouchDeviceInfo>& devices);
    static Pill eventTap(bool trusted);
    static Pill haptics(bool available, HapticStrength strength);
};

} // namespace orvane
