#pragma once

#include "Base/Support/Scheduler.hpp"
#include "Platform/Linux/Power/BusCallQueue.hpp"
#include "Platform/ScreenLocker.hpp"

#include <memory>
#include <string>

namespace orvane::linux_platform {

// Locks the session this program runs in through logind, which hands the request to the desktop's lock screen.
// The request goes out on a queue of its own and its answer comes back through `main`.
class LogindScreenLocker final : public ScreenLocker {
public:
    // An empty address is the system bus; a test passes its private bus.
    explicit LogindScreenLocker(std::shared_ptr<Scheduler> main, std::string systemBusAddress = {})
        : calls_(std::move(main), "app.orvane.screen-lock", std::move(systemBusAddress)) {}

    void lock(Answer answered) override;

    // Returns once every lock asked for so far has been answered by logind; the answers wait on the main thread.
    void drain() { calls_.drain(); }

private:
    // The system bus's address, read on the queue.
    BusCallQueue<std::string> calls_;
};

} // namespace orvane::linux_platform
