#pragma once

namespace orvane {

// A mascot's wiggle when clicked: it swings clockwise on a quick spring and settles back on a slower one, stepped
// by the program's spring model. A click during a wiggle starts another from where the mascot leans; under Reduce
// Motion it stays upright. Time is the caller's monotonic seconds.
class MascotWiggle {
public:
    // The two keyframes: the swing's angle and time on a spring of a duration and a bounce, then the settle back.
    struct Swing {
        double degrees;
        double seconds;
        double springSeconds;
        double bounce;
        double settleSeconds;
        double settleBounce;
    };
    // The sidebar's mascot: 18° in 0.09 s.
    static constexpr double kSwingDegrees = 18;
    static constexpr double kSwingSeconds = 0.09;
    static constexpr double kSettleSeconds = 0.24;
    static constexpr Swing sidebar{kSwingDegrees, kSwingSeconds, 0.14, 0.15, kSettleSeconds, 0.12};
    // The welcome hero's mascot: 15° in 0.08 s.
    static constexpr Swing hero{15, 0.08, 0.12, 0.15, 0.24, 0.10};

    explicit MascotWiggle(Swing swing = sidebar) : swing_(swing) {}

    void nudge(double now, bool reduceMotion);
    // Degrees clockwise at `now`.
    double angle(double now) const;
    bool isMoving(double now) const { return running_ && now - start_ < swing_.seconds + swing_.settleSeconds; }

private:
    Swing swing_;
    bool running_ = false;
    double start_ = 0;
    double from_ = 0;
};

} // namespace orvane
