#pragma once

#include <optional>
#include <string>

namespace orvane {

// What the tray item shows beside its icon and says to assistive technology: a running wind-up timer and
// keep-awake. Trays that cannot show text beside the icon show `accessibilityLabel` as the tooltip instead, so
// the timer is never hidden.
struct StatusItemText {
    // One blank, then the timer text and the cup joined by a blank; empty when there is neither.
    std::string title;
    // "Orvane", the timer text, "Keep Awake on", joined with ", " (the cup is not spoken).
    std::string accessibilityLabel;

    friend bool operator==(const StatusItemText&, const StatusItemText&) = default;

    // Whether the item carries text, and so takes a variable width instead of the icon's square.
    bool hasText() const { return !title.empty(); }

    // `timerText` is the wind-up timer's status text, none while it is idle.
    static StatusItemText make(const std::optional<std::string>& timerText, bool keepAwakeOn);
};

} // namespace orvane
