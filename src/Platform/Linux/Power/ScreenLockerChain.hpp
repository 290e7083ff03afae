#pragma once

#include "Base/Support/Scheduler.hpp"
#include "Platform/Linux/Power/TimedScreenLocker.hpp"

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace orvane::linux_platform {

// Asks one way of locking after another, each only when the one before did not lock; answers true as soon as one
// did, false when none did. The ways share a press's time: each is given an even part of what is left when its turn
// comes, so one that hangs (a screen saver that takes the request and never answers) still leaves the ways after it
// their turn, and the answer comes within kAnswerWithin of the press. The ways are asked one at a time, never side by
// side: two that both worked would put up two lock screens. A press while a lock is still under way is dropped (its
// answer never comes): the lock under way answers for it, and it cannot lock again after the user has unlocked.
class ScreenLockerChain final : public ScreenLocker {
public:
    explicit ScreenLockerChain(std::vector<std::shared_ptr<TimedScreenLocker>> lockers)
        : state_(std::make_shared<State>(State{std::move(lockers), false})) {}

    // The desktop's ways, in this order: the session's screen saver, whose answer means its lock screen took the
    // request; logind, once something on the session confirms the lock; the locker commands found in `searchPath`.
    // Empty addresses are the system and session buses.
    static std::shared_ptr<ScreenLockerChain> desktop(std::shared_ptr<Scheduler> main, std::string searchPath,
                                                      std::string systemBusAddress = {},
                                                      std::string sessionBusAddress = {});

    void lock(Answer answered) override;

private:
    struct State {
        std::vector<std::shared_ptr<TimedScreenLocker>> lockers;
        bool pending;
    };

    // The answers under way hold the state weakly: one that comes after the chain is gone is dropped, and the ways
    // end with the chain on the main thread, never on a thread of their own that a late answer was let go on.
    static void ask(std::weak_ptr<State> state, std::size_t next, TimedScreenLocker::Deadline deadline,
                    Answer answered);

    std::shared_ptr<State> state_;
};

} // namespace orvane::linux_platform
