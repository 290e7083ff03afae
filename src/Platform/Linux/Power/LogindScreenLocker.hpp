#pragma once

#include "Platform/ScreenLocker.hpp"

#include <string>

namespace orvane::linux_platform {

// Locks the session this program runs in through logind, which hands the request to the desktop's lock screen.
class LogindScreenLocker final : public ScreenLocker {
public:
    // An empty address is the system bus; a test passes its private bus.
    explicit LogindScreenLocker(std::string systemBusAddress = {}) : address_(std::move(systemBusAddress)) {}

    bool lock() override;

private:
    std::string address_;
};

} // namespace orvane::linux_platform
