#include "Core/Knob/KeepAwake.hpp"

#include <cmath>
#include <optional>

namespace orvane {

KeepAwake::KeepAwake(std::shared_ptr<IdleInhibitor> inhibitor, std::shared_ptr<Scheduler> scheduler)
    : inhibitor_(std::move(inhibitor)), scheduler_(std::move(scheduler)) {}

bool KeepAwake::commit(double value) {
    // NaN fails both comparisons and is refused before any conversion.
    if (!(value >= 0 && value <= 6)) return false;
    const auto detent = static_cast<int>(std::round(value));
    if (detent == 0) {
        stop();
        return true;
    }
    // The new hold is taken before the old one goes, so the computer is never left unguarded in between, and a
    // refusal leaves the running keep-awake alone.
    const int request = ++request_;
    // Whether the system refused before inhibit() returned, which the caller hears of through the result.
    const auto refusedAtOnce = std::make_shared<std::optional<bool>>();
    inhibitor_->inhibit(kHoldName, [this, alive = std::weak_ptr<int>(alive_), request, detent,
                                    refusedAtOnce](std::unique_ptr<IdleInhibition> hold) {
        if (!refusedAtOnce->has_value()) *refusedAtOnce = hold == nullptr;
        if (!hold || alive.expired() || request != request_) return;
        start(detent, std::move(hold));
    });
    const bool refused = refusedAtOnce->value_or(false);
    // A later answer no longer speaks to this call.
    *refusedAtOnce = false;
    return !refused;
}

void KeepAwake::start(int detent, std::unique_ptr<IdleInhibition> hold) {
    release();
    hold_ = std::move(hold);
    index_.set(detent);
    if (const auto minutes = kMinutes[static_cast<std::size_t>(detent)]) {
        // The task belongs to this object and is cancelled with it.
        expiry_ = scheduler_->after(*minutes * 60.0, [this] { release(); });
    }
    changed();
}

void KeepAwake::stop() {
    ++request_;
    release();
}

void KeepAwake::release() {
    expiry_.cancel();
    if (!hold_) return;
    hold_.reset();
    index_.set(0);
    changed();
}

} // namespace orvane
