#include "Platform/Linux/X11/X11GrabWatchdog.hpp"

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace orvane::linux_platform {

std::chrono::milliseconds X11GrabWatchdog::configuredPatience() {
    const char* text = std::getenv(patienceVariable);
    long milliseconds = 0;
    if (!text || std::from_chars(text, text + std::strlen(text), milliseconds).ec != std::errc() || milliseconds <= 0)
        return defaultPatience;
    return std::chrono::milliseconds(milliseconds);
}

X11GrabWatchdog::X11GrabWatchdog(std::chrono::milliseconds patience)
    : patience_(patience), thread_([state = state_] { run(state); }) {}

X11GrabWatchdog::~X11GrabWatchdog() {
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->wake.notify_all();
    if (thread_.get_id() == std::this_thread::get_id()) {
        thread_.detach(); // a lapse let go of the owner's last hold: the thread ends once the lapse returns
    } else {
        thread_.join();
    }
}

std::shared_ptr<X11GrabWatchdog::Answer> X11GrabWatchdog::expect(std::function<void()> onLapse) {
    auto answer = std::make_shared<Answer>();
    {
        std::lock_guard lock(state_->mutex);
        // Every decision is owed the same time, so the newest falls due last.
        state_->owed.push_back({std::chrono::steady_clock::now() + patience_, answer, std::move(onLapse)});
    }
    state_->wake.notify_all();
    return answer;
}

void X11GrabWatchdog::run(const std::shared_ptr<State>& state) {
    std::unique_lock lock(state->mutex);
    auto& owed = state->owed;
    while (!state->stopping) {
        // Nothing owed: sleep until something is, so a program at rest costs no wake-ups.
        if (owed.empty()) {
            state->wake.wait(lock);
            continue;
        }
        if (owed.front().answer.expired()) { // decided, and the decision is done with
            owed.erase(owed.begin());
            continue;
        }
        if (const auto due = owed.front().due; std::chrono::steady_clock::now() < due) {
            state->wake.wait_until(lock, due);
            continue;
        }
        Owed first = std::move(owed.front());
        owed.erase(owed.begin());
        const auto answer = first.answer.lock();
        if (!answer || !answer->lapse()) continue;
        lock.unlock();
        first.onLapse();
        first.onLapse = nullptr; // what it holds goes here, outside the lock
        lock.lock();
    }
}

} // namespace orvane::linux_platform
