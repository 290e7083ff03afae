#pragma once

#include "Core/Feel/RingSoundCue.hpp"

namespace orvane {

// The sounds a shown Ring makes: detent ticks and its cues. The crown engine plays them; a recorder stands in
// where a test needs to hear which sound was asked for.
class RingCuePlayer {
public:
    virtual ~RingCuePlayer() = default;
    // normalizedSpeed 0 (slow) … 1 (fast); `at` is the caller's monotonic time.
    virtual void playTick(double normalizedSpeed, double at) = 0;
    virtual void play(RingSoundCue cue, double at) = 0;
    // Gets the output ready ahead of the first sound.
    virtual void warmUp() = 0;
};

} // namespace orvane
