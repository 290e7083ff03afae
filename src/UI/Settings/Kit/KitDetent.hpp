#pragma once

#include "Base/Support/Clock.hpp"
#include "Core/Feel/HapticDriver.hpp"

#include <memory>

namespace orvane {

// The detent every control of a window plays for one selection step: one tap through the window's haptic driver
// at the time of its clock. The driver drops a tap that follows the last within its minimum interval, so two
// controls reacting to one click tick once. Without a driver or a clock the step is silent.
struct KitDetent {
    std::shared_ptr<HapticDriver> haptics;
    std::shared_ptr<const Clock> clock;

    void tick() const {
        if (haptics && clock) haptics->fireDetent(1, clock->now());
    }
};

} // namespace orvane
