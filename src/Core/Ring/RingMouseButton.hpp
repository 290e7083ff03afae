#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace orvane {

// The mouse button that opens the Ring; raw values are the mouse button numbers (0 is off).
enum class RingMouseButton { off, middle, back, forward };

inline constexpr std::array kAllRingMouseButtons{RingMouseButton::off, RingMouseButton::middle, RingMouseButton::back,
                                                 RingMouseButton::forward};

int rawValue(RingMouseButton value);
// 0, 2, 3 and 4 only; 1 and negative numbers give nothing.
std::optional<RingMouseButton> ringMouseButtonFromRaw(long long raw);
std::string_view title(RingMouseButton value);

} // namespace orvane
