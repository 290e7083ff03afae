#include "Core/App/SpinCounterLabels.hpp"

namespace orvane {

std::string SpinCounterLabels::signedText(std::int64_t count) {
    // A negative count already carries its minus sign, written as numbers usually are ("-3").
    return count >= 0 ? "+" + std::to_string(count) : std::to_string(count);
}

} // namespace orvane
