#pragma once

#include "Base/Support/Json.hpp"
#include "Core/Ring/AppRingChoice.hpp"
#include "Core/Ring/AppRingFamily.hpp"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace orvane {

// Which App Ring families are on for all their apps, and the user's choice for single apps.
struct AppRingSettings {
    std::set<AppRingFamily> enabled;
    std::map<std::string, AppRingChoice, std::less<>> custom; // by app identifier

    // The family whose preset the app gets: the app's own choice wins (everyday gives none, even for an enabled
    // family); otherwise the first enabled family, in declaration order, that covers the app.
    std::optional<AppRingFamily> family(std::optional<std::string_view> bundleID) const;

    // {"enabled": [family raw values], "custom": {bundle ID: choice raw value}}. Both keys are required; an
    // unlisted family or choice throws json::DecodeError.
    json::Json toJson() const;
    static AppRingSettings fromJson(const json::Json& value);

    bool operator==(const AppRingSettings&) const = default;
};

} // namespace orvane
