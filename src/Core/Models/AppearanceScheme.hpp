#pragma once

#include "Core/Models/EnumCases.hpp"

#include <array>
#include <optional>
#include <string_view>

namespace orvane {

// Light or dark drawing of the Ring; titles are the raw values capitalized.
enum class AppearanceScheme { automatic, light, dark };

template <>
struct EnumCases<AppearanceScheme> {
    static constexpr std::array values{AppearanceScheme::automatic, AppearanceScheme::light, AppearanceScheme::dark};
};

std::string_view rawValue(AppearanceScheme value);
std::optional<AppearanceScheme> appearanceSchemeFromRaw(std::string_view raw);
std::string_view title(AppearanceScheme value);

} // namespace orvane
