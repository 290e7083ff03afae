#include "Core/Knob/KeepAwake.hpp"

#include <cmath>
#include <optional>

namespace orvane {

KeepAwake::KeepAwake(std::shared_ptr<IdleInhibitor> inhibitor, std::shared_ptr<Scheduler> scheduler)
    : inhibitor_(std::move(inhibitor)), scheduler_(std::move(scheduler)) {}

KnobReadback KeepAwake::read(Point) {
    if (!hold_ && !inhibitor_->isAvailable()) return KnobReadback::unavailable("Keep Awake unavailable");
    return KnobReadback::value(index_.get());
}

bool KeepAwake::commit(double value) {
    // NaN fails both comparisons and is refused before any conversion.
    if (!(value >= 0 && value <= 6)) return false;
    const auto detent = static_cast<int>(std::round(value));
    if (detent == 0) {
        stop();
        return true;
    }
    refusal_.reset();
    // The new hold is taken before the old one goes, so the computer is never left unguarded in between, and a
    // refusal leaves the running keep-awake alone.
    const int request = ++request_;
    inhibitor_->inhibit(kHoldName, [this, alive = std::weak_ptr<int>(alive_), request,
                                    detent](std::unique_ptr<IdleInhibition> hold) {
        if (alive.expired() || request != request_) return;
        if (!hold) {
            refusal_ = "Refused";
            return;
        }
        start(detent, std::move(hold));
    });
    // Set already when the system refused before inhibit() returned.
    return !refusal_;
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
    refusal_.reset();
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
