#pragma once

#include <optional>

namespace orvane {

// The desktop's night light, which warms the colours of every display. Main thread only.
class NightLight {
public:
    virtual ~NightLight() = default;
    // Whether it is switched on; nullopt when the desktop offers no night light (or its state cannot be read).
    virtual std::optional<bool> isEnabled() = 0;
    // False when refused.
    virtual bool setEnabled(bool enabled) = 0;
    // Its strength, 0 for the least warm colours to 1 for the warmest; nullopt when it cannot be read. A desktop
    // whose setting lies outside its own range reports a value outside 0…1.
    virtual std::optional<double> strength() = 0;
    // False when refused.
    virtual bool setStrength(double strength) = 0;
};

} // namespace orvane
