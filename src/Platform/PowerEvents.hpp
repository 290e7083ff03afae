#pragma once

#include "Base/Support/Signal.hpp"

#include <functional>
#include <string>

namespace orvane {

// The machine going to sleep and waking up.
class PowerEvents {
public:
    enum class Event { willSleep, didWake };

    virtual ~PowerEvents() = default;
    // The handler runs on the main thread, for as long as the connection lives.
    [[nodiscard]] virtual Connection observe(std::function<void(Event)> handler) = 0;
    // Empty when sleep and wake are reported; otherwise why they are not.
    virtual std::string unavailableReason() const = 0;
};

} // namespace orvane
