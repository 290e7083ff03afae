/*
 * Serves two Knobs with one class: whichever of the two device pointers is set decides which light
 * is read and written. Reading the keyboard light also records its maximum, and writes are refused
 * until a read has found one. A successful write answers with a fresh reading, so the caller sees
 * what the device settled on.
 */
#include "Core/Knob/LightTarget.hpp"

#include <cmath>

namespace orvane {
namespace {

// A device fraction as a percentage, when it lies within 0–1.
std::optional<double> percent(double fraction) {
    // The negated test also refuses NaN.
    if (!(fraction >= 0 && fraction <= 1)) return std::nullopt;
    return fraction * 100;
}

} // namespace

LightTarget::LightTarget(std::shared_ptr<NightLight> nightLight, std::shared_ptr<KeyboardBacklight> keyboard)
    : nightLight_(std::move(nightLight)), keyboard_(std::move(keyboard)) {}

LightTarget LightTarget::warmth(std::shared_ptr<NightLight> nightLight) { return {std::move(nightLight), nullptr}; }

LightTarget LightTarget::backlight(std::shared_ptr<KeyboardBacklight> keyboard) {
    return {nullptr, std::move(keyboard)};
}

std::optional<double> LightTarget::level() {
    if (keyboard_) {
        const auto level = keyboard_->level();
        // Needs the maximum found by the last read as well as a fresh level, and rules out a
        // division by zero.
        if (!keyboardMaximum_ || !level || level->maximum <= 0) return std::nullopt;
        return percent(static_cast<double>(level->value) / level->maximum);
    }
    // The strength counts only while night light's on/off state is known.
    if (!nightLight_ || !nightLight_->isEnabled()) return std::nullopt;
    const auto strength = nightLight_->strength();
    return strength ? percent(*strength) : std::nullopt;
}

KnobReadback LightTarget::read(Point) {
    if (keyboard_) {
        // Cleared first, so that a failed read also blocks later writes instead of leaving an old
        // maximum in use.
        keyboardMaximum_.reset();
        if (const auto found = keyboard_->level(); found && found->maximum > 0) keyboardMaximum_ = found->maximum;
        if (const auto value = level()) return KnobReadback::value(*value);
        return KnobReadback::unavailable("No supported built-in keyboard light");
    }
    if (const auto value = level()) return KnobReadback::value(*value);
    return KnobReadback::unavailable("Night Light unavailable");
}

std::optional<double> LightTarget::write(double value) {
    if (!(value >= 0 && value <= 100)) return std::nullopt;
    bool applied = false;
    if (keyboard_) {
        // With a maximum of 3, 50% becomes 1.5 and rounds to step 2, which reads back as about
        // 66.7%.
        applied = keyboardMaximum_ &&
                  keyboard_->setLevel(static_cast<int>(std::round(value / 100 * *keyboardMaximum_)));
    } else if (nightLight_) {
        applied = nightLight_->setStrength(value / 100);
    }
    return applied ? level() : std::nullopt;
}

void LightTarget::press() {
    if (!nightLight_) return;
    // An unknown state can't be inverted, so the press then does nothing.
    if (const auto enabled = nightLight_->isEnabled()) (void)nightLight_->setEnabled(!*enabled);
}

std::optional<std::string> LightTarget::detail() const {
    // An unknown state doesn't equal false and gives no note.
    if (nightLight_ && nightLight_->isEnabled() == false) return "Night Light off";
    return std::nullopt;
}

} // namespace orvane
