#pragma once

#include "Base/Support/Scheduler.hpp"
#include "Platform/ScreenLocker.hpp"

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace orvane::linux_platform {

// Asks one way of locking after another, each only when the one before did not lock; answers true as soon as one
// did, false when none did.
class ScreenLockerChain final : public ScreenLocker {
public:
    explicit ScreenLockerChain(std::vector<std::shared_ptr<ScreenLocker>> lockers) : lockers_(std::move(lockers)) {}

    // The desktop's ways, in this order: the session's screen saver, whose answer means its lock screen took the
    // request; logind, once something on the session confirms the lock; the locker commands found in `searchPath`.
    // Empty addresses are the system and session buses.
    static std::shared_ptr<ScreenLockerChain> desktop(std::shared_ptr<Scheduler> main, std::string searchPath,
                                                      std::string systemBusAddress = {},
                                                      std::string sessionBusAddress = {});

    void lock(Answer answered) override { ask(lockers_, 0, std::move(answered)); }

private:
    // The list is handed on by value, so a late answer never reaches into a chain that is gone.
    static void ask(std::vector<std::shared_ptr<ScreenLocker>> lockers, std::size_t next, Answer answered) {
        if (next == lockers.size()) return answered(false);
        const auto locker = lockers[next];
        locker->lock([lockers = std::move(lockers), next, answered = std::move(answered)](bool locked) mutable {
            if (locked) return answered(true);
            ask(std::move(lockers), next + 1, std::move(answered));
        });
    }

    std::vector<std::shared_ptr<ScreenLocker>> lockers_;
};

} // namespace orvane::linux_platform
