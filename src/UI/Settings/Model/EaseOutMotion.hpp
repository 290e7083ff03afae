#pragma once

namespace orvane {

// A value that eases out to its target over a fixed time (the kit's press, hover and crossfade), stepped by the
// caller's monotonic seconds rather than by a toolkit's animation, so it moves on the program's clock.
class EaseOutMotion {
public:
    explicit EaseOutMotion(double seconds, double value = 0) : seconds_(seconds), from_(value), to_(value) {}

    // Heads for `target` from where the value is at `now`; without animation it is there at once.
    void moveTo(double target, double now, bool animated);
    // Where the value is at `now`.
    double value(double now) const;
    // Whether it is still on its way at `now`.
    bool isMoving(double now) const;
    double target() const { return to_; }

private:
    double seconds_;
    double from_;
    double to_;
    double start_ = 0;
};

} // namespace orvane
