#include "Platform/Sim/SimHaptics.hpp"

namespace orvane::sim {

void SimHaptics::perform(HapticPattern pattern) {
    if (available_) taps_.push_back({pattern, clock_->now()});
}

} // namespace orvane::sim
