/*
 * Holds the program's recent XTest posts in a queue: record() appends one, claim() takes the
 * oldest match out, and both first drop those that have expired.
 */
#include "Platform/Linux/X11/X11SyntheticEventLedger.hpp"

#include <algorithm>

namespace orvane::linux_platform {

void X11SyntheticEventLedger::record(Source source, unsigned detail, bool isDown) {
    const double now = clock_->now();
    std::lock_guard lock(mutex_);
    forgetExpired(now);
    posts_.push_back({source, detail, isDown, now});
}

bool X11SyntheticEventLedger::claim(Source source, unsigned detail, bool isDown, bool fromXTest) {
    if (!fromXTest) return false;
    const double now = clock_->now();
    std::lock_guard lock(mutex_);
    forgetExpired(now);
    // The oldest match goes first, so two equal presses posted within the window vouch for two
    // events and a third finds none.
    const auto post = std::find_if(posts_.begin(), posts_.end(), [&](const Post& p) {
        return p.source == source && p.detail == detail && p.isDown == isDown;
    });
    if (post == posts_.end()) return false;
    posts_.erase(post);
    return true;
}

void X11SyntheticEventLedger::forgetExpired(double now) {
    while (!posts_.empty() && now - posts_.front().time >= window) posts_.pop_front();
}

} // namespace orvane::linux_platform
