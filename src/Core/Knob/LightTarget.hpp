#pragma once

#include "Core/Knob/KnobTarget.hpp"
#include "Platform/KeyboardBacklight.hpp"
#include "Platform/NightLight.hpp"

#include <memory>
#include <optional>

namespace orvane {

// The "warmth" Knob (the desktop's night-light strength; pressing switches night light on or off) and the
// "backlight" Knob (the built-in keyboard light), both as percentages 0–100.
class LightTarget final : public KnobTarget {
public:
    static LightTarget warmth(std::shared_ptr<NightLight> nightLight);
    static LightTarget backlight(std::shared_ptr<KeyboardBacklight> keyboard);

    std::string id() const override { return keyboard_ ? "backlight" : "warmth"; }
    KnobReadback read(Point near) override;
    // Refuses values outside 0–100; answers the level read back after the change.
    std::optional<double> write(double value) override;
    bool hasPress() const override { return !keyboard_; }
    void press() override;
    std::optional<std::string> detail() const override;

private:
    LightTarget(std::shared_ptr<NightLight> nightLight, std::shared_ptr<KeyboardBacklight> keyboard);
    // The current level in percent, when there is one to show.
    std::optional<double> level();

    std::shared_ptr<NightLight> nightLight_;
    std::shared_ptr<KeyboardBacklight> keyboard_;
    // The keyboard light's number of steps, found at each read and used by the writes that follow.
    std::optional<int> keyboardMaximum_;
};

} // namespace orvane
