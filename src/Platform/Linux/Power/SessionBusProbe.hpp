#pragma once

#include "Base/Support/Scheduler.hpp"
#include "Platform/Linux/Power/BusCallQueue.hpp"
#include "Platform/Linux/Power/SdBus.hpp"

#include <functional>
#include <memory>
#include <string>

namespace orvane::linux_platform {

// Whether the session bus answers, found out on a queue of its own. The toolkit connects to the session bus on the
// main thread, and waits there for as long as a bus that accepts and never answers keeps it: what would make it do
// so asks here first. Main thread only; answers that come after the probe is gone are dropped.
class SessionBusProbe {
public:
    // `address` empty is the session bus of the environment.
    explicit SessionBusProbe(std::shared_ptr<Scheduler> main, std::string address = {})
        : calls_(std::move(main), "app.orvane.session-bus", std::move(address)) {}

    // `then` runs on the main thread with why the bus is silent: empty when it answered, or when there is none
    // (the toolkit finds that out at once).
    void ask(std::function<void(const std::string& silence)> then) {
        calls_.ask(
            [](std::string& address) {
                std::string error;
                bool silent = false;
                openGreetedBus(false, address, error, silent);
                return silent ? error : std::string();
            },
            std::move(then));
    }

private:
    BusCallQueue<std::string> calls_;
};

} // namespace orvane::linux_platform
