/*
 * Turns trigger, velocity and hardware values into display text, working from the arguments alone
 * and keeping no state. A pill's flag is false when its value is missing or unusable.
 */
#include "UI/Spike/Model/InputFeelTexts.hpp"

#include "Base/Support/Text.hpp"

#include <cmath>
#include <limits>

namespace orvane {

std::string InputFeelTexts::triggerHint(TriggerModifier trigger) {
    const std::string key(keyName(trigger));
    return "Or anywhere on your computer: hold " + key + " + Spin · Corner Thumb + Spin · " + key + " + Scroll Wheel";
}

// -230.5 becomes "Velocity: -231°/s"; NaN and infinities take the dash.
std::string InputFeelTexts::velocity(double degreesPerSecond) {
    // The telemetry only makes finite values; anything else shows as unknown rather than as a made-up number.
    if (!std::isfinite(degreesPerSecond) || std::abs(degreesPerSecond) > double(std::numeric_limits<long>::max())) {
        return "Velocity: —°/s";
    }
    return "Velocity: " + std::to_string(std::lround(degreesPerSecond)) + "°/s";
}

InputFeelTexts::Pill InputFeelTexts::trackpads(int count) { return {"Trackpads: " + std::to_string(count), count >= 1}; }

InputFeelTexts::Pill InputFeelTexts::touchpadSize(const std::vector<TouchDeviceInfo>& devices) {
    if (devices.empty()) return {"Touchpad: not found", false};
    // Only the first device is measured: a surface of 12300 by 7800 gives "Touchpad: 123 × 78 mm".
    // A device without a usable size stays distinct from no device, though both are orange.
    const auto& surface = devices.front().surface;
    if (!surface || surface->width <= 0 || surface->height <= 0) return {"Touchpad: size unknown", false};
    // Hundredths of a millimetre, shown to the whole millimetre.
    return {"Touchpad: " + text::formatNumber(surface->width / 100.0, 0, 0) + " × " +
                text::formatNumber(surface->height / 100.0, 0, 0) + " mm",
            true};
}

InputFeelTexts::Pill InputFeelTexts::eventTap(bool trusted) {
    return {trusted ? "EventTap: Active" : "EventTap: Fallback", trusted};
}

// Strength is named only when there is an actuator to apply it.
InputFeelTexts::Pill InputFeelTexts::haptics(bool available, HapticStrength strength) {
    if (!available) return {"Haptics: unavailable", false};
    return {"Haptics: " + std::string(title(strength)), true};
}

} // namespace orvane
