/*
 * Converts the stored Rings to JSON and back, leaving the form of each Ring to RingDefinition.
 */
#include "Core/Store/RingsFile.hpp"

#include "Core/Store/StoredList.hpp"

namespace orvane {

json::Json RingsFile::toJson() const {
    return {{"everyday", everyday.toJson()},
            {"custom", stored::array(custom, [](const RingDefinition& r) { return r.toJson(); })}};
}

RingsFile RingsFile::fromJson(const json::Json& value) {
    json::requireObject(value);
    // Starts with the default Everyday Ring and no custom ones, which is what remains for a key
    // that is absent.
    RingsFile out;
    if (const auto* everyday = json::optional(value, "everyday")) {
        out.everyday = json::decodeMember("everyday", *everyday, RingDefinition::fromJson);
    }
    if (const auto* custom = json::optional(value, "custom")) {
        out.custom = stored::list(*custom, "custom", RingDefinition::fromJson);
    }
    return out;
}

} // namespace orvane
