#pragma once

#include "Base/Support/Scheduler.hpp"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace orvane::linux_platform {

// Whether the toolkit's tray item can be made without the main thread waiting: as the item is made, the toolkit
// connects to the session bus and asks the desktop's tray host (org.kde.StatusNotifierWatcher) about itself, on the
// main thread and without a bound of ours. A thread of the watch does the same first, each step within a bound, on a
// bus that belongs to the user (or root), and asks again while the bus or the host is silent. Once both answer it
// stays on the bus to see it go, then looks for it (as LookAgain paces it) until a bus answers again, for which the
// item is made anew.
class TrayHostWatch {
public:
    // How long the host has for each question.
    static constexpr std::chrono::milliseconds kAnswerWithin{2000};

    // `changed` runs on the main thread through `main` each time the outcome changes: empty when the bus and the host
    // answer (or when the named bus is not there from the start, which the toolkit finds out at once), else why the
    // item waits. An empty outcome after one that was not is for a bus the item has not met yet. `address` empty is
    // the session bus where the desktop names it.
    TrayHostWatch(std::shared_ptr<Scheduler> main, std::function<void(const std::string& silence)> changed,
                  std::string address = {});
    // Stops the thread: at most one question of kAnswerWithin still runs out.
    ~TrayHostWatch();
    TrayHostWatch(const TrayHostWatch&) = delete;
    TrayHostWatch& operator=(const TrayHostWatch&) = delete;

private:
    void run();
    // Waits for `wait` unless stopped first; false once stopped.
    bool pause(std::chrono::milliseconds wait) const;
    void tell(const std::string& silence);

    std::shared_ptr<Scheduler> main_;
    // Shared with the outcomes on their way, which find it gone once the watch is.
    std::shared_ptr<std::function<void(const std::string&)>> changed_;
    std::string address_;
    int stopFd_ = -1;
    std::thread thread_;
};

} // namespace orvane::linux_platform
