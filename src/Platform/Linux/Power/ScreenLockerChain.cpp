#include "Platform/Linux/Power/ScreenLockerChain.hpp"

#include "Base/Support/Log.hpp"
#include "Platform/Linux/Power/CommandScreenLocker.hpp"
#include "Platform/Linux/Power/LogindScreenLocker.hpp"
#include "Platform/Linux/Power/ScreenSaverLocker.hpp"

namespace orvane::linux_platform {

std::shared_ptr<ScreenLockerChain> ScreenLockerChain::desktop(std::shared_ptr<Scheduler> main, std::string searchPath,
                                                              std::string systemBusAddress,
                                                              std::string sessionBusAddress) {
    return std::make_shared<ScreenLockerChain>(std::vector<std::shared_ptr<TimedScreenLocker>>{
        std::make_shared<ScreenSaverLocker>(main, sessionBusAddress),
        std::make_shared<LogindScreenLocker>(main, std::move(systemBusAddress), std::move(sessionBusAddress)),
        std::make_shared<CommandScreenLocker>(main, std::move(searchPath))});
}

void ScreenLockerChain::lock(Answer answered) {
    if (*pending_) {
        logLine("Orvane: the screen is already being locked");
        return;
    }
    *pending_ = true;
    ask(lockers_, 0, std::chrono::steady_clock::now() + TimedScreenLocker::kAnswerWithin,
        [pending = pending_, answered = std::move(answered)](bool locked) {
            *pending = false;
            answered(locked);
        });
}

void ScreenLockerChain::ask(std::vector<std::shared_ptr<TimedScreenLocker>> lockers, std::size_t next,
                            TimedScreenLocker::Deadline deadline, Answer answered) {
    if (next == lockers.size()) return answered(false);
    const auto locker = lockers[next];
    locker->lockBy(deadline, [lockers = std::move(lockers), next, deadline, answered = std::move(answered)](
                                 bool locked) mutable {
        if (locked) return answered(true);
        ask(std::move(lockers), next + 1, deadline, std::move(answered));
    });
}

} // namespace orvane::linux_platform
