#include "Core/Knob/KeepAwake.hpp"

#include <cmath>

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
    auto hold = inhibitor_->inhibit(kHoldName);
    if (!hold) return false;
    stop();
    hold_ = std::move(hold);
    index_.set(detent);
    if (const auto minutes = kMinutes[static_cast<std::size_t>(detent)]) {
        // The task belongs to this object and is cancelled with it.
        expiry_ = scheduler_->after(*minutes * 60.0, [this] { stop(); });
    }
    changed();
    return true;
}

void KeepAwake::stop() {
    expiry_.cancel();
    if (!hold_) return;
    hold_.reset();
    index_.set(0);
    changed();
}

} // namespace orvane
