#pragma once

#include "Platform/DisplayBacklight.hpp"

#include <map>
#include <vector>

namespace orvane::sim {

// Backlights of the simulated machine's built-in panels, by display; reads and sets can be made to fail.
class SimDisplayBacklight final : public DisplayBacklight {
public:
    bool canChangeBrightness(std::uint32_t display) override { return levels_.contains(display); }
    std::optional<double> brightness(std::uint32_t display) override {
        if (failReads_ || !levels_.contains(display)) return std::nullopt;
        return levels_.at(display);
    }
    bool setBrightness(std::uint32_t display, double level) override {
        if (failSets_ || !levels_.contains(display)) return false;
        sets_.push_back(level);
        levels_[display] = level;
        return true;
    }

    void addPanel(std::uint32_t display, double level) { levels_[display] = level; }
    void failReads(bool fail) { failReads_ = fail; }
    void failSets(bool fail) { failSets_ = fail; }
    const std::vector<double>& sets() const { return sets_; }

private:
    std::map<std::uint32_t, double> levels_;
    std::vector<double> sets_;
    bool failReads_ = false;
    bool failSets_ = false;
};

} // namespace orvane::sim
