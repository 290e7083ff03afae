#pragma once

#include "Core/Models/EnumCases.hpp"

#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace orvane {

// A family of apps with a built-in Ring preset.
enum class AppRingFamily { browser, media, design, code };

template <>
struct EnumCases<AppRingFamily> {
    static constexpr std::array values{AppRingFamily::browser, AppRingFamily::media, AppRingFamily::design,
                                       AppRingFamily::code};
};

std::string_view rawValue(AppRingFamily value);
std::optional<AppRingFamily> appRingFamilyFromRaw(std::string_view raw);
std::string_view title(AppRingFamily value);
// The app identifiers the family lists by name.
const std::set<std::string, std::less<>>& bundleIDs(AppRingFamily value);
// Whether the family covers an app: listed by name, or, for code, any JetBrains IDE. Case-sensitive.
bool covers(AppRingFamily value, std::string_view bundleID);

} // namespace orvane
