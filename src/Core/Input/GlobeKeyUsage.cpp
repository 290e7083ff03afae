/*
 * Reads the system's globe key setting, maps its number to a use and supplies the matching warning
 * text. Nothing is cached, and a value that is absent or not understood becomes unknown, which
 * gives no warning.
 */
#include "Core/Input/GlobeKeyUsage.hpp"

namespace orvane {

namespace {
constexpr const char* keyboardDomain = "com.apple.HIToolbox";
constexpr const char* fnUsageKey = "AppleFnUsageType";

std::optional<double> number(const nlohmann::json& value) {
    // For a string, boolean or other type get<double>() would throw, so those yield nothing
    // instead.
    if (value.is_number_integer() || value.is_number_unsigned() || value.is_number_float()) {
        return value.get<double>();
    }
    return std::nullopt;
}
} // namespace

GlobeKeyUsage globeKeyUsage(const std::optional<nlohmann::json>& preference) {
    const auto value = preference ? number(*preference) : std::nullopt;
    if (!value) return GlobeKeyUsage::unknown;
    // Compared as doubles, so 2 and 2.0 both mean showEmoji, while 1.5 matches nothing and ends as
    // unknown.
    if (*value == 0) return GlobeKeyUsage::doNothing;
    if (*value == 1) return GlobeKeyUsage::changeInputSource;
    if (*value == 2) return GlobeKeyUsage::showEmoji;
    if (*value == 3) return GlobeKeyUsage::startDictation;
    return GlobeKeyUsage::unknown;
}

GlobeKeyUsage currentGlobeKeyUsage(AppPreferences& preferences) {
    return globeKeyUsage(preferences.value(keyboardDomain, fnUsageKey));
}

std::optional<std::string> globeKeyConflict(GlobeKeyUsage usage) {
    switch (usage) {
    case GlobeKeyUsage::changeInputSource:
        return "Your computer also switches your keyboard language when you press 🌐";
    case GlobeKeyUsage::showEmoji:
        return "Your computer also opens Emoji & Symbols when you press 🌐";
    case GlobeKeyUsage::startDictation:
        return "Your computer also starts Dictation when you press 🌐 twice";
    case GlobeKeyUsage::doNothing:
    case GlobeKeyUsage::unknown:
        break;
    }
    return std::nullopt;
}

const std::string& globeKeySettingsURL() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::string url = "x-apple.systempreferences:com.apple.Keyboard-Settings.extension";
    return url;
}

} // namespace orvane
