/*
 * Answers from plain fields: while the light is not offered, reads give nothing and setters return
 * false; while refusing, reads still work but setters change nothing.
 */
#include "Platform/Sim/SimNightLight.hpp"

namespace orvane::sim {

std::optional<bool> SimNightLight::isEnabled() {
    if (!offered_) return std::nullopt;
    return enabled_;
}

bool SimNightLight::setEnabled(bool enabled) {
    if (!offered_ || refusing_) return false;
    enabled_ = enabled;
    return true;
}

std::optional<double> SimNightLight::strength() {
    if (!offered_) return std::nullopt;
    return strength_;
}

bool SimNightLight::setStrength(double strength) {
    if (!offered_ || refusing_) return false;
    // Recorded only after the check above, so the list holds accepted strengths, stored as given
    // without clamping.
    setStrengths_.push_back(strength);
    strength_ = strength;
    return true;
}

} // namespace orvane::sim
