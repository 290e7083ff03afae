/*
 * Maps button choices to numbers and titles, and finds a choice again by searching those same
 * numbers, so both directions agree.
 */
#include "Core/Ring/RingMouseButton.hpp"

namespace orvane {

int rawValue(RingMouseButton value) {
    switch (value) {
    case RingMouseButton::off: return 0;
    case RingMouseButton::middle: return 2;
    case RingMouseButton::back: return 3;
    case RingMouseButton::forward: return 4;
    }
    return 0;
}

// Raw 1 gives nothing, because rawValue never returns it. Comparing as long long keeps large
// inputs from being narrowed into a match.
std::optional<RingMouseButton> ringMouseButtonFromRaw(long long raw) {
    for (const auto button : kAllRingMouseButtons) {
        if (rawValue(button) == raw) return button;
    }
    return std::nullopt;
}

std::string_view title(RingMouseButton value) {
    switch (value) {
    case RingMouseButton::off: return "Off";
    case RingMouseButton::middle: return "Middle";
    case RingMouseButton::back: return "Back (side)";
    case RingMouseButton::forward: return "Forward (side)";
    }
    return {};
}

} // namespace orvane
