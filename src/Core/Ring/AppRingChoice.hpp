#pragma once

#include "Core/Models/EnumCases.hpp"
#include "Core/Ring/AppRingFamily.hpp"

#include <array>
#include <optional>
#include <string_view>

namespace orvane {

// The user's choice for one app: a family's preset, or the Everyday Ring only.
enum class AppRingChoice { everyday, browser, media, design, code };

template <>
struct EnumCases<AppRingChoice> {
    static constexpr std::array values{AppRingChoice::everyday, AppRingChoice::browser, AppRingChoice::media,
                                       AppRingChoice::design, AppRingChoice::code};
};

std::string_view rawValue(AppRingChoice value);
std::optional<AppRingChoice> appRingChoiceFromRaw(std::string_view raw);
// The family of the same raw value; none for everyday.
std::optional<AppRingFamily> family(AppRingChoice value);
// The family's title, "Everyday" for everyday.
std::string_view title(AppRingChoice value);

} // namespace orvane
