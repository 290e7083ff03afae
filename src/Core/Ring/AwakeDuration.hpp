#pragma once

#include <array>
#include <string>
#include <string_view>

namespace orvane {

// The seven detents of the keep-awake Knob, by index.
struct AwakeDuration {
    static constexpr std::array<std::string_view, 7> labels{"Off", "15m", "30m", "1h", "2h", "4h", "∞"};

    // The label of the detent nearest to `value` (halves away from zero), clamped into 0–6; NaN counts as 0.
    static std::string label(double value);
};

} // namespace orvane
