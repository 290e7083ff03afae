#pragma once

#include "Base/Support/Scheduler.hpp"
#include "Platform/Linux/Power/BusCallQueue.hpp"
#include "Platform/Linux/Power/TimedScreenLocker.hpp"

#include <memory>
#include <string>

namespace orvane::linux_platform {

// Locks the screen through the screen saver of the user's desktop on the session bus: the freedesktop interface,
// then the ones GNOME, MATE, Cinnamon and Xfce name after themselves. The first that takes the request has locked
// the screen. Only the screen savers that run are asked, each for no longer than the time left. Runs on a queue of
// its own; the answer comes back through `main`.
class ScreenSaverLocker final : public TimedScreenLocker {
public:
    // An empty address is the session bus; a test passes its private bus.
    explicit ScreenSaverLocker(std::shared_ptr<Scheduler> main, std::string sessionBusAddress = {})
        : calls_(std::move(main), "app.orvane.screen-saver-lock", std::move(sessionBusAddress)) {}

    void lockBy(Deadline deadline, Answer answered) override;

    // Returns once every lock asked for so far has been answered; the answers wait on the main thread.
    void drain() { calls_.drain(); }

private:
    BusCallQueue<std::string> calls_;
};

} // namespace orvane::linux_platform
