#pragma once

#include "Platform/MenuAccessibility.hpp"

namespace orvane::linux_platform {

// Menu bars of running apps through AT-SPI. An app answers only when its toolkit has accessibility switched on.
// Every call waits at most 150 ms for an app, and a search or a press asks one question at a time until its
// deadline. Calls from several threads take turns question by question, so a slow app delays another reader by
// one question at most. The program only asks, on a connection of its own: it listens to no signal of any app, and
// what apps send it unasked is thrown away as it arrives, on the asking thread, never on the main thread.
class AtspiMenuAccessibility final : public MenuAccessibility {
public:
    // Connects to the accessibility bus on the first request.
    AtspiMenuAccessibility() = default;

    std::shared_ptr<MenuElement> menuBar(std::int32_t pid, const Deadline& deadline) override;
};

} // namespace orvane::linux_platform
