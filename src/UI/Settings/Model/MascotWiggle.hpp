#pragma once

namespace orvane {

// The sidebar mascot's wiggle when clicked: it swings 18° clockwise on a quick spring and settles back on a slower
// one, stepped by the program's spring model. A click during a wiggle starts another from where the mascot leans;
// under Reduce Motion it stays upright. Time is the caller's monotonic seconds.
class MascotWiggle {
public:
    static constexpr double kSwingDegrees = 18;
    static constexpr double kSwingSeconds = 0.09;
    static constexpr double kSettleSeconds = 0.24;

    void nudge(double now, bool reduceMotion);
    // Degrees clockwise at `now`.
    double angle(double now) const;
    bool isMoving(double now) const { return running_ && now - start_ < kSwingSeconds + kSettleSeconds; }

private:
    bool running_ = false;
    double start_ = 0;
    double from_ = 0;
};

} // namespace orvane
