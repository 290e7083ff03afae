#pragma once

#include "Core/Ring/KnobShortcuts.hpp"

#include <optional>
#include <string>
#include <vector>

namespace orvane {

// A closed range of values, lower ≤ upper.
struct ClosedRange {
    double lower = 0;
    double upper = 0;
    bool operator==(const ClosedRange&) const = default;
};

// A dialable value as the Ring shows it. Every RingKnob that exists is consistent: the constructor checks the
// invariants and the copy operations keep them.
class RingKnob {
public:
    // Throws RingValidationError(invalidKnob) unless: `id` is not empty; value, bounds and step are finite;
    // lower ≤ value ≤ upper; step > 0; at most 8 stops, each finite and in range; shortcuts, when set, are valid
    // and come without stops.
    RingKnob(std::string id, std::string unit, double value, ClosedRange range, double step,
             std::vector<double> stops = {}, std::optional<KnobShortcuts> shortcuts = std::nullopt,
             std::optional<std::string> pressTitle = std::nullopt);

    const std::string& id() const { return id_; }
    const std::string& unit() const { return unit_; }
    double value() const { return value_; }
    const ClosedRange& range() const { return range_; }
    double step() const { return step_; }
    const std::vector<double>& stops() const { return stops_; }
    const std::optional<KnobShortcuts>& shortcuts() const { return shortcuts_; }
    const std::optional<std::string>& pressTitle() const { return pressTitle_; }

    // A copy at `value` clamped into the range (not snapped to the step); unchanged for a value that is not finite.
    RingKnob withValue(double value) const;
    RingKnob withPressTitle(std::optional<std::string> pressTitle) const;
    // `amount` detents away; unchanged for an amount that is not finite.
    RingKnob adjusted(double amount) const;
    // The Knob moved onto [a, b]: stops mapped proportionally, `value` clamped in (NaN becomes a). Nothing for a
    // degenerate old or new range, or when the result would break an invariant.
    std::optional<RingKnob> rescaled(ClosedRange to, double value) const;

    // Keystroke Knobs and "steps" Knobs count steps instead of holding an absolute value.
    bool isRelative() const;
    std::string valueText() const;
    // The display text of a value of this Knob, numbers in the current locale.
    std::string text(double value) const;

    bool operator==(const RingKnob&) const = default;

private:
    std::string id_;
    std::string unit_;
    double value_;
    ClosedRange range_;
    double step_;
    std::vector<double> stops_;
    std::optional<KnobShortcuts> shortcuts_;
    std::optional<std::string> pressTitle_;
};

} // namespace orvane
