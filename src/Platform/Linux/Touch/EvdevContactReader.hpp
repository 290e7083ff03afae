#pragma once

#include "Platform/Linux/Touch/EvdevContactTracker.hpp"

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

    EvdevContactReader(int fd, EvdevContactTracker& tracker) : fd_(fd), tracker_(tracker) {}

    // Reads until stopFd (when not −1) becomes readable, the stream ends or reading fails. Contacts still down when
    // the stream ends or fails are reported lifted.
    Outcome run(int stopFd);

private:
    int fd_;
    EvdevContactTracker& tracker_;
};

} // namespace orvane::linux_platform
