#pragma once

#include "Platform/EmergencyRelease.hpp"

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace orvane::linux_platform {

// SIGINT and SIGTERM ask the main thread to quit, so a clean end writes what it must. Ending never depends on a
// healthy main thread, though: a second signal, or a first one the main thread has not taken up within `patience`,
// ends the program at once, after the emergency releases have given back what it holds (they get a second; the
// program ends after it whatever they do). One watch per process: the signals are the process's.
class TerminationWatch {
public:
    static constexpr std::chrono::milliseconds defaultPatience{2000};

    // `askToQuit` runs on the watch's thread at the first signal; it posts the quit to the main thread, which
    // calls takenUp() when it gets there.
    TerminationWatch(std::shared_ptr<EmergencyRelease> releases, std::function<void()> askToQuit,
                     std::chrono::milliseconds patience = defaultPatience);
    // Puts the signals' earlier handling back.
    ~TerminationWatch();
    TerminationWatch(const TerminationWatch&) = delete;
    TerminationWatch& operator=(const TerminationWatch&) = delete;

    // Any thread: the main thread is quitting; a first signal no longer ends the program by force.
    void takenUp();

private:
    void run();
    [[noreturn]] void endNow(int signal);

    std::shared_ptr<EmergencyRelease> releases_;
    std::function<void()> askToQuit_;
    std::chrono::milliseconds patience_;
    std::thread thread_;
};

} // namespace orvane::linux_platform
