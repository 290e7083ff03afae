#pragma once

#include "Platform/MenuAccessibility.hpp"

namespace orvane::linux_platform {

// Menu bars of running apps through AT-SPI. An app answers only when its toolkit has accessibility switched on;
// every call waits at most 150 ms for an app, so a hung app cannot stall the main thread for long. Calls from
// several threads take turns.
class AtspiMenuAccessibility final : public MenuAccessibility {
public:
    // Connects to the accessibility bus lazily, on the first request.
    AtspiMenuAccessibility() = default;

    std::shared_ptr<MenuElement> menuBar(std::int32_t pid) override;
};

} // namespace orvane::linux_platform
