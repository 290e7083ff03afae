#pragma once

#include "Core/Models/HapticStrength.hpp"
#include "Platform/Haptics.hpp"

#include <cstdint>
#include <memory>

namespace orvane {

// Decides which haptic pattern a detent, end stop or mode switch plays, and drops taps that follow too closely.
// Times are the caller's monotonic seconds. Main thread only.
class HapticDriver {
public:
    explicit HapticDriver(std::shared_ptr<Haptics> haptics);

    HapticStrength strength() const { return strength_; }
    void setStrength(HapticStrength strength) { strength_ = strength; }
    double minimumIntervalSeconds() const { return minimumIntervalSeconds_; }
    void setMinimumIntervalSeconds(double seconds) { minimumIntervalSeconds_ = seconds; }
    std::int64_t totalTicksFired() const { return totalTicksFired_; }
    std::int64_t totalEndStopsFired() const { return totalEndStopsFired_; }

    // One tap for `count` detents (the sign is the direction); a burst plays once but counts every detent.
    void fireDetent(std::int64_t count, double at);
    // One tap when a dialled value hits the end of its range; at most one every 0.25 s.
    void fireEndStop(double at);
    // One alignment tap, never rate-limited.
    void fireModeSwitchBump();

private:
    std::shared_ptr<Haptics> haptics_;
    HapticStrength strength_ = HapticStrength::medium;
    double minimumIntervalSeconds_ = 0.014;
    double lastFireTimestamp_ = -1.0;
    std::int64_t totalTicksFired_ = 0;
    double lastEndStopTimestamp_ = -1.0;
    std::int64_t totalEndStopsFired_ = 0;
};

} // namespace orvane
