#pragma once

#include "Platform/PowerEvents.hpp"

namespace orvane::sim {

// Sleep and wake of the simulated machine, fired by a test on the main thread.
class SimPowerEvents final : public PowerEvents {
public:
    Connection observe(std::function<void(Event)> handler) override { return signal_.connect(std::move(handler)); }
    std::string unavailableReason() const override { return {}; }

    void fire(Event event) const { signal_.emit(event); }
    std::size_t observerCount() const { return signal_.slotCount(); }

private:
    Signal<Event> signal_;
};

} // namespace orvane::sim
