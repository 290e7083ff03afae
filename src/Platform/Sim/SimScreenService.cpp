/*
 * Holds the screen list and stores a new one before signalling, so observers that reread it see
 * the new arrangement.
 */
#include "Platform/Sim/SimScreenService.hpp"

namespace orvane::sim {

SimScreenService::SimScreenService() {
    screens_.push_back({1, "Built-in", Rect{{0, 0}, 1440, 900}, Rect{{0, 0}, 1440, 875}, {}});
}

void SimScreenService::setScreens(std::vector<ScreenInfo> screens) {
    screens_ = std::move(screens);
    changed_.emit();
}

} // namespace orvane::sim
