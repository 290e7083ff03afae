#pragma once

#include "Core/Store/RingDefinition.hpp"
#include "Core/Support/Json.hpp"

#include <vector>

namespace orvane {

// The content of "rings.json": the Everyday Ring and the user's own Rings, in the user's order.
struct RingsFile {
    RingDefinition everyday = RingDefinition::everyday();
    std::vector<RingDefinition> custom;

    // Both keys always written; on reading each may be missing or null.
    json::Json toJson() const;
    static RingsFile fromJson(const json::Json& value);

    bool operator==(const RingsFile&) const = default;
};

} // namespace orvane
