#include "Core/App/SpinCounterLabels.hpp"

namespace orvane {

std::string SpinCounterLabels::signedText(std::int64_t count) {
    if (count >= 0) return "+" + std::to_string(count);
    // The magnitude of the lowest value does not fit its own type; go through the unsigned one.
    return "\u2212" + std::to_string(0 - static_cast<std::uint64_t>(count));
}

} // namespace orvane
