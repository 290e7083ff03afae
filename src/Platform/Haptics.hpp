#pragma once

namespace orvane {

// The feedback patterns a trackpad's haptic actuator can play.
enum class HapticPattern { generic, alignment, levelChange };

// The trackpad's haptic actuator. Main thread only.
class Haptics {
public:
    virtual ~Haptics() = default;
    // False when this computer has no haptic trackpad; perform() then does nothing.
    virtual bool isAvailable() const = 0;
    // Plays one pattern now.
    virtual void perform(HapticPattern pattern) = 0;
};

} // namespace orvane
