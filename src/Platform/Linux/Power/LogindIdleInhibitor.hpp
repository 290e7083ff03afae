#pragma once

#include "Base/Support/Scheduler.hpp"
#include "Platform/IdleInhibitor.hpp"

#include <memory>
#include <string>

namespace orvane::linux_platform {

// Keeps the computer awake with a logind idle inhibitor ("block" mode, held as long as its file descriptor is
// open) and, where the session offers one, an org.freedesktop.ScreenSaver inhibition, so the screen neither blanks
// nor sleeps. logind is required (without it keep-awake reports itself unavailable); the screen saver is used when
// it answers. The main thread never waits on either: holds are asked for and let go on a queue of their own, in
// order, and answered through `main`.
class LogindIdleInhibitor final : public IdleInhibitor {
public:
    // The real system and session buses, or the buses at the given addresses.
    explicit LogindIdleInhibitor(std::shared_ptr<Scheduler> main, std::string systemBusAddress = {},
                                 std::string sessionBusAddress = {});

    void inhibit(const std::string& name, Answer answered) override;
    // Learned from a look at the system bus when made and from each answer since; while it is false, each question
    // looks again, so a logind that starts later is found.
    bool isAvailable() const override;

    // Returns once every hold asked for or let go so far has been settled with the buses.
    void drain();

private:
    class Hold;
    struct Link;

    std::shared_ptr<Scheduler> main_;
    // Shared with the holds, which let go through it after this object is gone.
    std::shared_ptr<Link> link_;
};

} // namespace orvane::linux_platform
