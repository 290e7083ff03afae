#include "Platform/Sim/SimKeyboardBacklight.hpp"

namespace orvane::sim {

bool SimKeyboardBacklight::setLevel(int value) {
    if (refusing_ || !level_ || value < 0 || value > level_->maximum) return false;
    setLevels_.push_back(value);
    level_->value = value;
    return true;
}

} // namespace orvane::sim
