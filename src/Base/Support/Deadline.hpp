#pragma once

#include "Base/Support/Clock.hpp"

namespace orvane {

// The moment by which a piece of work must be done, on the program's monotonic clock. Work that asks another
// program one question after another checks it between questions, so the whole of it ends in bounded time however
// slowly each answer comes. Any thread; the clock must outlive it.
class Deadline {
public:
    Deadline(const Clock& clock, double seconds) : clock_(clock), end_(clock.now() + seconds) {}

    bool passed() const { return clock_.now() >= end_; }
    // What is left of the time; 0 once it has passed.
    double secondsLeft() const {
        const double left = end_ - clock_.now();
        return left > 0 ? left : 0;
    }

private:
    const Clock& clock_;
    double end_;
};

} // namespace orvane
