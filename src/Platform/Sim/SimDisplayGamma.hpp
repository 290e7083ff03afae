#pragma once

#include "Platform/DisplayGamma.hpp"

#include <map>

namespace orvane::sim {

// Displays whose ramps are only numbers: a level per display, 1 for every display never changed.
class SimDisplayGamma final : public DisplayGamma {
public:
    std::string unavailableReason() const override { return unavailableReason_; }
    bool setLevel(std::uint32_t display, double level) override {
        if (!unavailableReason_.empty()) return false;
        if (level >= 1) {
            levels_.erase(display);
        } else {
            levels_[display] = level;
        }
        return true;
    }
    void restore() override { levels_.clear(); }

    double level(std::uint32_t display) const {
        const auto it = levels_.find(display);
        return it == levels_.end() ? 1 : it->second;
    }
    // The displays whose ramps are changed now.
    const std::map<std::uint32_t, double>& levels() const { return levels_; }
    // Makes every change fail with this reason; empty makes them work again.
    void setUnavailable(std::string reason) { unavailableReason_ = std::move(reason); }

private:
    std::string unavailableReason_;
    std::map<std::uint32_t, double> levels_;
};

} // namespace orvane::sim
