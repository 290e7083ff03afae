#pragma once

#include "Platform/MenuAccessibility.hpp"

#include <chrono>

namespace orvane::linux_platform {

// Menu bars of running apps through AT-SPI. An app answers only when its toolkit has accessibility switched on.
// Every question waits at most its answer limit (150 ms) for an app, and a search or a press asks one question at a
// time until its deadline. Calls from several threads take turns question by question, so a slow app delays another
// reader by one question at most. The program only asks, on a connection of its own: it listens to no signal of any
// app, and what apps send it unasked is thrown away as it arrives, on the asking thread, never on the main thread.
// When more arrives than it can throw away before an answer is due, the connection is replaced by a fresh one,
// which the sender does not know. What an app answers is checked before any of it is used to ask further.
class AtspiMenuAccessibility final : public MenuAccessibility {
public:
    // Connects to the accessibility bus on the first request, and again on the first after the connection was lost;
    // each step of connecting waits a second at most, the launcher five, and none past the request's deadline. A bus
    // that takes no new connection (a stopped one whose queue is full) holds a thread of its own, never a request. A
    // longer answer limit is for tests on a loaded machine.
    explicit AtspiMenuAccessibility(std::chrono::milliseconds answerLimit = std::chrono::milliseconds(150))
        : answerLimit_(answerLimit) {}

    std::shared_ptr<MenuElement> menuBar(std::int32_t pid, const Deadline& deadline) override;

private:
    std::chrono::milliseconds answerLimit_;
};

} // namespace orvane::linux_platform
