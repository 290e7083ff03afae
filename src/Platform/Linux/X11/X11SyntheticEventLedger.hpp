#pragma once

#include "Base/Support/Clock.hpp"

#include <deque>
#include <memory>
#include <mutex>

namespace orvane::linux_platform {

// What the program posted through XTest in the last moments. X marks no event with its poster, so an event counts
// as the program's own only when it came from the XTest device and matches a post this ledger still holds (same
// key or button, same direction); each post vouches for one event. Input from other XTest clients (remote desktop,
// test drivers) stays the user's. Thread-safe: the poster writes on the main thread, the tap reads on X's thread.
class X11SyntheticEventLedger {
public:
    enum class Source { key, button, motion }; // a motion's detail is 0, its direction down

    // How long a post waits for its event before it is forgotten.
    static constexpr double window = 1.0;

    explicit X11SyntheticEventLedger(std::shared_ptr<Clock> clock) : clock_(std::move(clock)) {}

    void record(Source source, unsigned detail, bool isDown);
    // True, once, for an XTest event that matches a recorded post.
    bool claim(Source source, unsigned detail, bool isDown, bool fromXTest);

private:
    struct Post {
        Source source;
        unsigned detail;
        bool isDown;
        double time;
    };
    void forgetExpired(double now);

    std::shared_ptr<Clock> clock_;
    std::mutex mutex_;
    std::deque<Post> posts_;
};

} // namespace orvane::linux_platform
