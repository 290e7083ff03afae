#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace orvane::linux_platform {

// Keeps a stalled or stopped main thread from taking the user's input with it. While the program holds input back
// (a press frozen by a synchronous button grab, a wheel turn, keys and clicks under a capture's grabs), X's thread
// waits for the main thread's decision, and each decision is owed within `patience`. One not made in time lapses:
// the watchdog's own thread runs what lets the input go (the press replayed, the grabs let go), and the decision,
// when it comes after all, finds itself lapsed and is dropped.
class X11GrabWatchdog {
public:
    static constexpr std::chrono::milliseconds defaultPatience{250};
    // Names a longer patience in milliseconds for the program's run: tests on a loaded machine set it, where a main
    // thread slowed by the machine is no stalled one.
    static constexpr const char* patienceVariable = "ORVANE_GRAB_PATIENCE_MS";
    // The default, or the patience the variable names.
    static std::chrono::milliseconds configuredPatience();

    // A decision the main thread owes. Exactly one side claims it: the main thread by deciding, or the watchdog.
    class Answer {
    public:
        // True when this call claimed the decision: the main thread's to act on, or the lapse's to run.
        bool give() { return claim(State::given); }
        bool lapse() { return claim(State::lapsed); }
        bool hasLapsed() const { return state_ == State::lapsed; }
        bool isOwed() const { return state_ == State::owed; }

    private:
        enum class State { owed, given, lapsed };
        bool claim(State to) {
            State owed = State::owed;
            return state_.compare_exchange_strong(owed, to);
        }
        std::atomic<State> state_{State::owed};
    };

    explicit X11GrabWatchdog(std::chrono::milliseconds patience = configuredPatience());
    ~X11GrabWatchdog();
    X11GrabWatchdog(const X11GrabWatchdog&) = delete;
    X11GrabWatchdog& operator=(const X11GrabWatchdog&) = delete;

    // Any thread: a decision owed from now on. `onLapse` runs on the watchdog's thread when the decision is not
    // given within the patience; it must not wait on the main thread.
    std::shared_ptr<Answer> expect(std::function<void()> onLapse);

private:
    struct Owed {
        std::chrono::steady_clock::time_point due;
        std::weak_ptr<Answer> answer;
        std::function<void()> onLapse;
    };
    // Shared with the thread, which may outlive this object: a lapse may drop the last hold on the owner.
    struct State {
        std::mutex mutex;
        std::condition_variable wake;
        std::vector<Owed> owed; // in the order they fall due
        bool stopping = false;
    };
    static void run(const std::shared_ptr<State>& state);

    const std::chrono::milliseconds patience_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
    std::thread thread_;
};

} // namespace orvane::linux_platform
