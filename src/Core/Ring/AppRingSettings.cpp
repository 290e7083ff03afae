/*
 * Decides which family's preset an app gets and converts the settings to JSON and back. The lookup
 * tries the app's own choice before the enabled families.
 */
#include "Core/Ring/AppRingSettings.hpp"

namespace orvane {

std::optional<AppRingFamily> AppRingSettings::family(std::optional<std::string_view> bundleID) const {
    if (!bundleID) return std::nullopt;
    // An entry here ends the search even when it yields no family: with browser enabled and Safari
    // set to everyday, Safari gets none. It also works for a family that is not enabled. The
    // orvane:: is needed because this member hides the free function.
    if (const auto it = custom.find(*bundleID); it != custom.end()) return orvane::family(it->second);
    for (const AppRingFamily candidate : allCases<AppRingFamily>()) {
        if (enabled.contains(candidate) && covers(candidate, *bundleID)) return candidate;
    }
    return std::nullopt;
}

json::Json AppRingSettings::toJson() const {
    // Starting from an explicit array makes empty settings come out as [], which fromJson()
    // requires.
    json::Json families = json::Json::array();
    for (const AppRingFamily f : enabled) families.push_back(std::string(rawValue(f)));
    json::Json choices = json::Json::object();
    for (const auto& [bundleID, choice] : custom) choices[bundleID] = std::string(rawValue(choice));
    return json::Json{{"enabled", families}, {"custom", choices}};
}

AppRingSettings AppRingSettings::fromJson(const json::Json& value) {
    json::requireObject(value);
    AppRingSettings settings;
    const json::Json& families = json::required(value, "enabled");
    if (!families.is_array()) json::throwWrongKind("an array", families, "enabled");
    for (const json::Json& item : families) {
        // A name listed twice is kept once, as this is a set.
        settings.enabled.insert(json::asRawValue(item, "enabled", appRingFamilyFromRaw));
    }
    const json::Json& choices = json::requireObject(json::required(value, "custom"), "custom");
    for (const auto& [bundleID, item] : choices.items()) {
        // Named by its object's key: an app's ID comes from the file, and an error may be shown to the user.
        settings.custom.emplace(bundleID, json::asRawValue(item, "custom", appRingChoiceFromRaw));
    }
    return settings;
}

} // namespace orvane
