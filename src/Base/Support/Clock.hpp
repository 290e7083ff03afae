#pragma once

#include <atomic>

namespace orvane {

// Monotonic seconds since an arbitrary start (the system uptime). Every timestamp in the program comes from here.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
};

// The real monotonic clock.
class SteadyClock final : public Clock {
public:
    double now() const override;
};

// A clock that moves only when told to; tests and the manual scheduler drive it.
class ManualClock final : public Clock {
public:
    explicit ManualClock(double start = 0.0) : time_(start) {}
    double now() const override { return time_.load(); }
    void set(double seconds) { time_.store(seconds); }
    void advance(double seconds) { time_.store(time_.load() + seconds); }

private:
    // Atomic because a manual scheduler reads it when another thread posts a task.
    std::atomic<double> time_;
};

// Wall-clock time as Unix seconds; used only where a stored name or record needs the calendar time.
class WallClock {
public:
    virtual ~WallClock() = default;
    virtual double unixSeconds() const = 0;
};

class SystemWallClock final : public WallClock {
public:
    double unixSeconds() const override;
};

class ManualWallClock final : public WallClock {
public:
    explicit ManualWallClock(double seconds = 1'700'000'000.0) : seconds_(seconds) {}
    double unixSeconds() const override { return seconds_; }
    void set(double seconds) { seconds_ = seconds; }

private:
    double seconds_;
};

} // namespace orvane
