#pragma once

#include "Base/Support/Json.hpp"
#include "Base/Support/Uuid.hpp"
#include "Core/Store/RingDefinition.hpp"

#include <optional>
#include <string>
#include <string_view>

#include <vector>

namespace orvane {

// The content of "rings.json": the Everyday Ring and the user's own Rings, in the user's order.
struct RingsFile {
    RingDefinition everyday = RingDefinition::everyday();
    std::vector<RingDefinition> custom;

    // Editing (RingsFileEditing.cpp).

    // The Everyday Ring followed by the custom Rings.
    std::vector<RingDefinition> all() const;
    // The first of `all` with that ID.
    std::optional<RingDefinition> ring(std::string_view id) const;
    // Replaces the Everyday Ring or the first custom Ring with the definition's ID; never appends.
    void replace(const RingDefinition& definition);
    // Appends a blank enabled Ring named `baseName`, or "<baseName> 2", "<baseName> 3", … when that is in use; the
    // name is cut to 40 characters first, and the base before a number so the whole name fits.
    RingDefinition addCustomRing(const std::string& baseName, UuidSource& uuids);
    // Appends the stored form of a compiled Ring, enabled and named like addCustomRing; the keystroke Knobs it
    // needs that nothing provides are added to `knobs`.
    RingDefinition duplicate(const Ring& ring, const std::string& baseName, std::vector<std::string> apps,
                             KnobsFile& knobs, UuidSource& uuids);

    // Both keys always written; on reading each may be missing or null.
    json::Json toJson() const;
    static RingsFile fromJson(const json::Json& value);

    bool operator==(const RingsFile&) const = default;
};

} // namespace orvane
