/*
 * Builds dialable values that throw on inconsistent data, and derives changed copies from them.
 * Dialing runs from adjusted to withValue, which clamps and so needs no second check; rescaled
 * goes back through the constructor and turns its exception into an empty result. Display text
 * depends on the id first, then on whether the Knob is relative, then on the unit.
 */
#include "Core/Ring/RingKnob.hpp"

#include "Base/Support/Text.hpp"
#include "Core/Ring/AwakeDuration.hpp"
#include "Core/Ring/RingValidationError.hpp"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace orvane {
namespace {

constexpr std::size_t kMaxStops = 8;

// The largest double that converts to int64 without overflow; texts clamp to it so no value is undefined to convert.
constexpr double kLargestWhole = 9223372036854774784.0;

std::int64_t wholeClamped(double x) {
    return static_cast<std::int64_t>(std::clamp(x, -kLargestWhole, kLargestWhole));
}

std::string stepsText(double steps) {
    // NaN passes through clamp unchanged, so it is caught before the cast and shown as 0. Halves
    // round away from zero: 2.5 gives +3, and -0.4 gives a plain 0.
    const std::int64_t n = std::isnan(steps) ? 0 : wholeClamped(std::round(steps));
    if (n == 0) return "0";
    if (n > 0) return "+" + std::to_string(n);
    return "−" + std::to_string(-n); // U+2212; -n cannot overflow after the clamp
}

} // namespace

RingKnob::RingKnob(std::string id, std::string unit, double value, ClosedRange range, double step,
                   std::vector<double> stops, std::optional<KnobShortcuts> shortcuts,
                   std::optional<std::string> pressTitle)
    : id_(std::move(id)),
      unit_(std::move(unit)),
      value_(value),
      range_(range),
      step_(step),
      stops_(std::move(stops)),
      shortcuts_(std::move(shortcuts)),
      pressTitle_(std::move(pressTitle)) {
    // Reads the members, since the id and stops parameters are already moved from. A reversed
    // range fails here too, because no value can lie inside it; equal bounds pass.
    const auto inRange = [&](double x) { return std::isfinite(x) && x >= range_.lower && x <= range_.upper; };
    const bool valid = !id_.empty() && std::isfinite(range_.lower) && std::isfinite(range_.upper) &&
                       std::isfinite(step_) && inRange(value_) && step_ > 0 && stops_.size() <= kMaxStops &&
                       std::all_of(stops_.begin(), stops_.end(), inRange) &&
                       (!shortcuts_ || (shortcuts_->isValid() && stops_.empty()));
    if (!valid) throw RingValidationError(RingValidationError::Reason::invalidKnob);
}

RingKnob RingKnob::withValue(double value) const {
    if (!std::isfinite(value)) return *this;
    RingKnob copy = *this;
    copy.value_ = std::min(std::max(value, range_.lower), range_.upper);
    return copy;
}

RingKnob RingKnob::withPressTitle(std::optional<std::string> pressTitle) const {
    RingKnob copy = *this;
    copy.pressTitle_ = std::move(pressTitle);
    return copy;
}

RingKnob RingKnob::adjusted(double amount) const {
    if (!std::isfinite(amount)) return *this;
    // With value 10, step 5 and lower bound 0, an amount of -3 reaches -5 and is clamped to 0. A
    // product that overflows to infinity leaves the Knob unchanged.
    return withValue(value_ + amount * step_);
}

std::optional<RingKnob> RingKnob::rescaled(ClosedRange to, double value) const {
    const double oldSpan = range_.upper - range_.lower;
    if (!(oldSpan > 0) || !(to.lower < to.upper)) return std::nullopt;
    std::vector<double> stops;
    stops.reserve(stops_.size());
    // A stop at 25 in 0 to 100 lands on 50 in 0 to 200; the step itself is not scaled.
    for (const double s : stops_) stops.push_back(to.lower + (to.upper - to.lower) * (s - range_.lower) / oldSpan);
    const double newValue = std::isnan(value) ? to.lower : std::min(std::max(value, to.lower), to.upper);
    try {
        return RingKnob(id_, unit_, newValue, to, step_, std::move(stops), shortcuts_, pressTitle_);
    } catch (const RingValidationError&) {
        return std::nullopt;
    }
}

bool RingKnob::isRelative() const {
    return shortcuts_.has_value() || unit_ == "steps";
}

std::string RingKnob::valueText() const {
    return text(value_);
}

std::string RingKnob::text(double value) const {
    if (id_ == "keepAwake") return AwakeDuration::label(value);
    if (id_ == "playbackSpeed") return text::formatNumber(value, 0, 2) + "×";
    if (isRelative()) return stepsText(value);
    // Rounds down, so 59.9 seconds still reads as 59.
    if (unit_ == "s") return text::clockText(std::floor(value));
    return text::formatNumber(value, 0, 0);
}

} // namespace orvane
