#pragma once

#include "Core/Ring/Ring.hpp"
#include "Core/Store/RingDefinition.hpp"

namespace orvane {

// A custom Ring that compiled: its stored form and the Ring it builds.
struct CompiledRing {
    RingDefinition definition;
    Ring ring;

    bool operator==(const CompiledRing&) const = default;
};

} // namespace orvane
