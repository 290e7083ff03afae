#pragma once

#include <optional>

namespace orvane {

// Whether the sound output can be used, whether its failure was logged, and when sound was last wanted.
struct AudioPlaybackPolicy {
    bool isOutputUnavailable = false;
    bool hasLoggedFailure = false;
    std::optional<double> lastActivity; // monotonic seconds
    double idleDelay = 3.0;

    friend bool operator==(const AudioPlaybackPolicy&, const AudioPlaybackPolicy&) = default;
};

} // namespace orvane
