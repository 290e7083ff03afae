#pragma once

#include "Base/Support/Json.hpp"
#include "Core/Store/KnobsFile.hpp"
#include "Core/Store/OrvaneSettings.hpp"
#include "Core/Store/RingsFile.hpp"

#include <cstdint>

namespace orvane {

// The user's whole setup in one file saved anywhere: Rings, Custom Knobs with quick levels, and settings. It is
// one plain object, not wrapped like the data files.
struct OrvaneBackup {
    static constexpr std::int64_t currentVersion = 1;

    std::int64_t orvaneBackup = currentVersion; // the layout's version
    RingsFile rings;
    KnobsFile knobs;
    OrvaneSettings settings;

    // All four keys are required on reading; other keys are ignored. json::DecodeError otherwise.
    json::Json toJson() const;
    static OrvaneBackup fromJson(const json::Json& value);

    bool operator==(const OrvaneBackup&) const = default;
};

} // namespace orvane
