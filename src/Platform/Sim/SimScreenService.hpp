#pragma once

#include "Platform/ScreenService.hpp"

namespace orvane::sim {

// The simulated displays: one 1440 × 900 screen with a 25-point panel at the top until a test arranges others.
class SimScreenService final : public ScreenService {
public:
    SimScreenService();

    std::vector<ScreenInfo> screens() const override { return screens_; }
    Connection observe(std::function<void()> handler) override { return changed_.connect(std::move(handler)); }

    // Replaces the arrangement (main screen first) and tells the observers.
    void setScreens(std::vector<ScreenInfo> screens);
    std::size_t observerCount() const { return changed_.slotCount(); }

private:
    std::vector<ScreenInfo> screens_;
    Signal<> changed_;
};

} // namespace orvane::sim
