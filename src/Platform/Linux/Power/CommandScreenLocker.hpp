#pragma once

#include "Base/Support/Scheduler.hpp"
#include "Platform/Linux/Power/BusCallQueue.hpp"
#include "Platform/Linux/Power/TimedScreenLocker.hpp"

#include <memory>
#include <string>
#include <vector>

namespace orvane::linux_platform {

// Locks the screen with the desktop's own locker command (xdg-screensaver, xflock4, light-locker …): the first one
// installed that exits with success, or is still running at the deadline, has locked it. None is started when too
// little time is left. The commands run on a queue of their own, never on the main thread; the answer comes back
// through `main`.
class CommandScreenLocker final : public TimedScreenLocker {
public:
    // A locker command and its arguments.
    using Command = std::vector<std::string>;

    // The commands are looked for in the folders of `searchPath` (a colon-separated list, as PATH).
    CommandScreenLocker(std::shared_ptr<Scheduler> main, std::string searchPath, std::vector<Command> commands = kLockers);

    void lockBy(Deadline deadline, Answer answered) override;

    // Returns once every lock asked for so far has been answered; the answers wait on the main thread.
    void drain() { calls_.drain(); }

    // Lockers that return once the screen is locked, most general first.
    static const std::vector<Command> kLockers;

private:
    struct Lockers {
        std::string searchPath;
        std::vector<Command> commands;
    };
    BusCallQueue<Lockers> calls_;
};

} // namespace orvane::linux_platform
