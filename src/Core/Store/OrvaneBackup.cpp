/*
 * Writes the whole setup as one JSON object and reads it back, leaving each part to its own
 * record's toJson and fromJson. The first part that fails ends the read, so no half-filled backup
 * is returned.
 */
#include "Core/Store/OrvaneBackup.hpp"

namespace orvane {

json::Json OrvaneBackup::toJson() const {
    return {{"orvaneBackup", orvaneBackup},
            {"rings", rings.toJson()},
            {"knobs", knobs.toJson()},
            {"settings", settings.toJson()}};
}

OrvaneBackup OrvaneBackup::fromJson(const json::Json& value) {
    json::requireObject(value);
    OrvaneBackup backup;
    backup.orvaneBackup = json::requiredInt(value, "orvaneBackup");
    backup.rings = RingsFile::fromJson(json::required(value, "rings"));
    backup.knobs = KnobsFile::fromJson(json::required(value, "knobs"));
    backup.settings = OrvaneSettings::fromJson(json::required(value, "settings"));
    return backup;
}

} // namespace orvane
