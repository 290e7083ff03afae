#pragma once

#include "Platform/NightLight.hpp"

#include <optional>
#include <vector>

namespace orvane::sim {

// A desktop night light in memory, offered and off at half strength at start; a test can take it away, report odd
// strengths or refuse changes, and reads every change that was asked.
class SimNightLight final : public NightLight {
public:
    std::optional<bool> isEnabled() override;
    bool setEnabled(bool enabled) override;
    std::optional<double> strength() override;
    bool setStrength(double strength) override;

    // False: the desktop offers no night light.
    void setOffered(bool offered) { offered_ = offered; }
    void setReportedStrength(double strength) { strength_ = strength; }
    void setRefusing(bool refusing) { refusing_ = refusing; }
    bool enabled() const { return enabled_; }
    const std::vector<double>& setStrengths() const { return setStrengths_; }

private:
    bool offered_ = true;
    bool enabled_ = false;
    double strength_ = 0.5;
    bool refusing_ = false;
    std::vector<double> setStrengths_;
};

} // namespace orvane::sim
