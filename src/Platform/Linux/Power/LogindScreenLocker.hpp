#pragma once

#include "Base/Support/Scheduler.hpp"
#include "Platform/Linux/Power/BusCallQueue.hpp"
#include "Platform/Linux/Power/TimedScreenLocker.hpp"

#include <memory>
#include <string>

namespace orvane::linux_platform {

// Locks the session this program runs in through logind, which hands the request to whatever on the session
// listens for it. logind takes the request even when nothing does, so the screen counts as locked only once the
// session's LockedHint or a screen saver on the session bus says so by the deadline.
// The request and the wait run on a queue of their own and the answer comes back through `main`.
class LogindScreenLocker final : public TimedScreenLocker {
public:
    // Empty addresses are the system and session buses; a test passes its private buses.
    explicit LogindScreenLocker(std::shared_ptr<Scheduler> main, std::string systemBusAddress = {},
                                std::string sessionBusAddress = {})
        : calls_(std::move(main), "app.orvane.screen-lock",
                 Buses{std::move(systemBusAddress), std::move(sessionBusAddress)}) {}

    void lockBy(Deadline deadline, Answer answered) override;

    // Returns once every lock asked for so far has been answered; the answers wait on the main thread.
    void drain() { calls_.drain(); }

private:
    // The buses' addresses, read on the queue.
    struct Buses {
        std::string system;
        std::string session;
    };
    BusCallQueue<Buses> calls_;
};

} // namespace orvane::linux_platform
