#pragma once

#include "Platform/AppPreferences.hpp"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace orvane {

// What the system itself does when the globe (Fn) key is pressed; the settings warn when that clashes with Fn as
// the trigger.
enum class GlobeKeyUsage { doNothing, changeInputSource, showEmoji, startDictation, unknown };

// The system's stored preference value: the numbers 0–3 name the first four uses; anything else is unknown.
GlobeKeyUsage globeKeyUsage(const std::optional<nlohmann::json>& preference);

// Reads the system's setting afresh.
GlobeKeyUsage currentGlobeKeyUsage(AppPreferences& preferences);

// The warning shown while Fn is the trigger; nothing when the system leaves the key alone or its use is unknown.
std::optional<std::string> globeKeyConflict(GlobeKeyUsage usage);

// Where the user changes what the globe key does (the system's keyboard settings).
const std::string& globeKeySettingsURL();

} // namespace orvane
