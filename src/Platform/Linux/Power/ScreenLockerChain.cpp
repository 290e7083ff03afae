/*
 * Runs the lockers in sequence without blocking: lock sets one deadline and starts ask at index 0,
 * and an answer of false makes ask call itself with the next index. The run ends at the first
 * true, or with false past the last locker. The pending flag in the shared state spans the whole
 * run, so one lock is let through at a time.
 */
#include "Platform/Linux/Power/ScreenLockerChain.hpp"

#include "Base/Support/Log.hpp"
#include "Platform/Linux/Power/CommandScreenLocker.hpp"
#include "Platform/Linux/Power/LogindScreenLocker.hpp"
#include "Platform/Linux/Power/ScreenSaverLocker.hpp"

#include <chrono>

namespace orvane::linux_platform {

std::shared_ptr<ScreenLockerChain> ScreenLockerChain::desktop(std::shared_ptr<Scheduler> main, std::string searchPath,
                                                              std::string systemBusAddress,
                                                              std::string sessionBusAddress) {
    // Braces evaluate left to right, so the first way copies the session address before the second
    // moves it away.
    return std::make_shared<ScreenLockerChain>(std::vector<std::shared_ptr<TimedScreenLocker>>{
        std::make_shared<ScreenSaverLocker>(main, sessionBusAddress),
        std::make_shared<LogindScreenLocker>(main, std::move(systemBusAddress), std::move(sessionBusAddress)),
        std::make_shared<CommandScreenLocker>(main, std::move(searchPath))});
}

void ScreenLockerChain::lock(Answer answered) {
    if (state_->pending) {
        logLine("Orvane: the screen is already being locked");
        return;
    }
    state_->pending = true;
    const std::weak_ptr<State> state = state_;
    ask(state, 0, std::chrono::steady_clock::now() + TimedScreenLocker::kAnswerWithin,
        [state, answered = std::move(answered)](bool locked) {
            // Cleared before the answer, so a callback that calls lock again is not dropped.
            if (const auto alive = state.lock()) alive->pending = false;
            answered(locked);
        });
}

void ScreenLockerChain::ask(std::weak_ptr<State> state, std::size_t next, TimedScreenLocker::Deadline deadline,
                            Answer answered) {
    const auto alive = state.lock();
    if (!alive) return;
    const std::size_t left = alive->lockers.size() - next;
    if (left == 0) return answered(false);
    // An even part of what is left: a way that hangs holds only its part, and one that answers early leaves the rest
    // to the ways after it. The last way's part ends with the press's time.
    const auto now = std::chrono::steady_clock::now();
    const auto parts = static_cast<std::chrono::steady_clock::rep>(left);
    // With 6 s left and three ways, the first gets 2 s; if it fails after 1 s, the second gets
    // half of the remaining 5 s, 2.5 s.
    const auto share = deadline <= now ? deadline : now + (deadline - now) / parts;
    alive->lockers[next]->lockBy(share, [state, next, deadline, answered = std::move(answered)](bool locked) {
        if (locked) return answered(true);
        ask(state, next + 1, deadline, answered);
    });
}

} // namespace orvane::linux_platform
