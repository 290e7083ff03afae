#pragma once

#include "Base/Support/Clock.hpp"
#include "Platform/Haptics.hpp"

#include <memory>
#include <vector>

namespace orvane::sim {

// A haptic trackpad that records every pattern it plays, with the clock's time.
class SimHaptics final : public Haptics {
public:
    struct Tap {
        HapticPattern pattern;
        double time;
        friend bool operator==(const Tap&, const Tap&) = default;
    };

    explicit SimHaptics(std::shared_ptr<const Clock> clock) : clock_(std::move(clock)) {}

    bool isAvailable() const override { return available_; }
    void perform(HapticPattern pattern) override;

    // A computer without a haptic trackpad: reports unavailable and plays nothing.
    void setAvailable(bool available) { available_ = available; }
    const std::vector<Tap>& taps() const { return taps_; }
    void clear() { taps_.clear(); }

private:
    std::shared_ptr<const Clock> clock_;
    bool available_ = true;
    std::vector<Tap> taps_;
};

} // namespace orvane::sim
