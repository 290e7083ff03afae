#pragma once

#include "Core/Ring/Ring.hpp"
#include "Core/Ring/RingOutput.hpp"

#include <optional>
#include <string>

namespace orvane {

// The practice surface's one-line account of what the last Ring would have done on the computer.
struct RingPracticeOutcome {
    static std::string text(const Ring& ring, const std::optional<RingOutput>& last);
};

} // namespace orvane
