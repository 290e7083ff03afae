/*
 * Gives each appearance scheme its raw string and its title, and finds a scheme again by comparing
 * against those raw strings.
 */
#include "Core/Models/AppearanceScheme.hpp"

namespace orvane {

std::string_view rawValue(AppearanceScheme value) {
    switch (value) {
    case AppearanceScheme::automatic: return "auto";
    case AppearanceScheme::light: return "light";
    case AppearanceScheme::dark: return "dark";
    }
    return {};
}

std::optional<AppearanceScheme> appearanceSchemeFromRaw(std::string_view raw) {
    // The raw string is matched, not the title: "auto" is found, "Auto" gives nullopt.
    return enumFromRaw<AppearanceScheme>(raw);
}

std::string_view title(AppearanceScheme value) {
    switch (value) {
    case AppearanceScheme::automatic: return "Auto";
    case AppearanceScheme::light: return "Light";
    case AppearanceScheme::dark: return "Dark";
    }
    return {};
}

} // namespace orvane
