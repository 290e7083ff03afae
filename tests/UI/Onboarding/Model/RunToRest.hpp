#pragma once

namespace orvane::test {

// Steps a motion at 120 frames a second from `from` until it rests (five seconds at most); returns when it came to
// rest.
template <class Motion>
double runToRest(Motion& motion, double from) {
    double now = from;
    while (motion.advance(now) && now < from + 5) now += 1.0 / 120;
    return now;
}

} // namespace orvane::test
