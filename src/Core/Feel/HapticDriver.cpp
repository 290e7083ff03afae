/*
 * Turns detents, end stops and mode switches into taps on the shared Haptics object, with strength
 * off silencing all three. Detents and end stops keep separate last-tap times, so neither holds
 * back the other. A tap that comes too soon returns before it changes the time or the counter.
 */
#include "Core/Feel/HapticDriver.hpp"

#include <cmath>
#include <limits>

namespace orvane {
namespace {

constexpr double kEndStopSpacing = 0.25;

HapticPattern detentPattern(HapticStrength strength) {
    switch (strength) {
    case HapticStrength::light: return HapticPattern::alignment;
    case HapticStrength::medium: return HapticPattern::levelChange;
    case HapticStrength::crisp:
    case HapticStrength::off: break;
    }
    return HapticPattern::generic;
}

// |count| without overflowing on the most negative value.
std::int64_t magnitude(std::int64_t count) {
    return count == std::numeric_limits<std::int64_t>::min() ? std::numeric_limits<std::int64_t>::max()
                                                              : std::abs(count);
}

} // namespace

HapticDriver::HapticDriver(std::shared_ptr<Haptics> haptics) : haptics_(std::move(haptics)) {}

void HapticDriver::fireDetent(std::int64_t count, double at) {
    if (strength_ == HapticStrength::off || count == 0) return;
    if (!(at - lastFireTimestamp_ >= minimumIntervalSeconds_)) return; // NaN fails too
    // Only a played tap moves the time. With detents every 10 ms and a 14 ms limit, every second
    // one plays instead of none.
    lastFireTimestamp_ = at;
    const std::int64_t added = magnitude(count);
    // Compares with the room left, because adding first could overflow; a full counter stays at
    // the maximum.
    totalTicksFired_ = added > std::numeric_limits<std::int64_t>::max() - totalTicksFired_
                           ? std::numeric_limits<std::int64_t>::max()
                           : totalTicksFired_ + added;
    haptics_->perform(detentPattern(strength_));
}

void HapticDriver::fireEndStop(double at) {
    // An infinite time, once stored, would make every later spacing test fail.
    if (strength_ == HapticStrength::off || !std::isfinite(at)) return;
    if (!(at - lastEndStopTimestamp_ >= kEndStopSpacing)) return;
    lastEndStopTimestamp_ = at;
    ++totalEndStopsFired_;
    haptics_->perform(HapticPattern::generic);
}

void HapticDriver::fireModeSwitchBump() {
    if (strength_ == HapticStrength::off) return;
    haptics_->perform(HapticPattern::alignment);
}

} // namespace orvane
