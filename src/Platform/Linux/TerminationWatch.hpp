#pragma once

#include "Platform/EmergencyRelease.hpp"
#include "Platform/Linux/ProcessorWait.hpp"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace orvane::linux_platform {

// SIGINT, SIGTERM and SIGHUP (a closed terminal, the end of a session) ask the main thread to quit, so a clean end
// writes what it must and gives back what it holds. A signal the program was started with ignored (nohup) stays
// ignored. Ending never depends on a healthy main thread, though: the watch ends the program itself, after the
// emergency releases have given back what it holds (they get a second; the program ends after it whatever they do),
// when a second signal comes, or when the exit does not get on: the main thread has `patience` to take up a signal,
// `patience` from there to leave its event loop, and `patience` from leaving it (whatever made it quit) to the end of
// the process. The patience is the main thread's own time: what it spends waiting for a processor on a loaded machine
// does not count. One watch per process: the signals are the process's.
class TerminationWatch {
public:
    static constexpr std::chrono::milliseconds defaultPatience{2000};

    // Made on the main thread. `askToQuit` runs on the watch's thread at the first signal, never after leaving(); it
    // posts the quit to the main thread, which calls takenUp() when it gets there.
    TerminationWatch(std::shared_ptr<EmergencyRelease> releases, std::function<void()> askToQuit,
                     std::chrono::milliseconds patience = defaultPatience);
    // Puts the signals' earlier handling back.
    ~TerminationWatch();
    TerminationWatch(const TerminationWatch&) = delete;
    TerminationWatch& operator=(const TerminationWatch&) = delete;

    // Any thread: the main thread is quitting at a signal's request.
    void takenUp();
    // The main thread left its event loop, all written, and tears the program down: when that has not ended the
    // process within the patience, the watch ends it with `exitCode`. A signal from now on ends it at once.
    void leaving(int exitCode);

private:
    void run();
    void tell(char byte);
    // Ends the program by `signal`, or with the exit code given to leaving() when it is 0.
    [[noreturn]] void endNow(int signal);

    std::shared_ptr<EmergencyRelease> releases_;
    std::function<void()> askToQuit_;
    std::chrono::milliseconds patience_;
    ProcessorWait mainThreadWait_; // of the thread that made the watch
    std::mutex leavingMutex_; // held while askToQuit runs
    bool left_ = false;
    std::atomic<int> exitCode_{0};
    std::thread thread_;
};

} // namespace orvane::linux_platform
