#pragma once

#include "Platform/ScreenLocker.hpp"

#include <chrono>
#include <utility>

namespace orvane::linux_platform {

// A way of locking the screen that gives up by a deadline: whatever it asks of the desktop is bounded by the time
// left, and it asks nothing once that is up, so no lock comes after the user was told it failed.
class TimedScreenLocker : public ScreenLocker {
public:
    using Deadline = std::chrono::steady_clock::time_point;

    // How long a press of Lock Screen may take to lock, or to be told it could not.
    static constexpr auto kAnswerWithin = std::chrono::seconds(3);

    // Asks for the lock by `deadline`; `answered` gets the answer on the main thread.
    virtual void lockBy(Deadline deadline, Answer answered) = 0;

    void lock(Answer answered) final { lockBy(std::chrono::steady_clock::now() + kAnswerWithin, std::move(answered)); }
};

} // namespace orvane::linux_platform
