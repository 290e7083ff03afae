#pragma once

#include "Platform/Linux/Touch/EvdevContactTracker.hpp"

#include <chrono>
#include <string>

namespace orvane::linux_platform {

// Reads raw input_event records from a device node, or from any stream of them such as a pipe, into a tracker.
class EvdevContactReader {
public:
    enum class End { stopped, endOfStream, failed };
    struct Outcome {
        End end = End::stopped;
        std::string error; // when failed
    };

    // The kernel drops reports that change nothing, so a finger resting perfectly still goes silent; while contacts
    // are down the current frame is repeated after this long without a report, as trackpads elsewhere do.
    static constexpr std::chrono::milliseconds defaultRepeatInterval{100};

    EvdevContactReader(int fd, EvdevContactTracker& tracker,
                       std::chrono::milliseconds repeatInterval = defaultRepeatInterval)
        : fd_(fd), tracker_(tracker), repeatInterval_(repeatInterval) {}

    // Reads until stopFd (when not −1) becomes readable, the stream ends or reading fails. Contacts still down when
    // the stream ends or fails are reported lifted.
    Outcome run(int stopFd);

private:
    int fd_;
    EvdevContactTracker& tracker_;
    std::chrono::milliseconds repeatInterval_;
};

} // namespace orvane::linux_platform
