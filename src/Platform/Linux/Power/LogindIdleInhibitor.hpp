#pragma once

#include "Platform/IdleInhibitor.hpp"
#include "Platform/Linux/Power/SdBus.hpp"

#include <memory>
#include <string>

namespace orvane::linux_platform {

// Keeps the computer awake with a logind idle inhibitor ("block" mode, held as long as its file descriptor is
// open) and, where the session offers one, an org.freedesktop.ScreenSaver inhibition, so the screen neither blanks
// nor sleeps. logind is required; the screen saver is used when it answers.
class LogindIdleInhibitor final : public IdleInhibitor {
public:
    // The real system and session buses, or the buses at the given addresses.
    explicit LogindIdleInhibitor(std::string systemBusAddress = {}, std::string sessionBusAddress = {});

    std::unique_ptr<IdleInhibition> inhibit(const std::string& name) override;

private:
    class Hold;

    // The connections outlive this object while a hold needs them: the screen saver ties its inhibition to the
    // connection that asked for it.
    std::shared_ptr<sd_bus> bus(bool system);

    std::string systemBusAddress_;
    std::string sessionBusAddress_;
    std::shared_ptr<sd_bus> systemBus_;
    std::shared_ptr<sd_bus> sessionBus_;
};

} // namespace orvane::linux_platform
