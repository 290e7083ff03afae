/*
 * Gives each per-app choice its stored name and title by asking the family of the same name, so
 * only everyday, which has no family, needs text of its own here.
 */
#include "Core/Ring/AppRingChoice.hpp"

namespace orvane {

std::string_view rawValue(AppRingChoice value) {
    if (const auto f = family(value)) return rawValue(*f);
    return "everyday";
}

std::optional<AppRingChoice> appRingChoiceFromRaw(std::string_view raw) {
    return enumFromRaw<AppRingChoice>(raw);
}

// The empty result for everyday makes rawValue() and title() fall back to their own text.
std::optional<AppRingFamily> family(AppRingChoice value) {
    switch (value) {
    case AppRingChoice::everyday: return std::nullopt;
    case AppRingChoice::browser: return AppRingFamily::browser;
    case AppRingChoice::media: return AppRingFamily::media;
    case AppRingChoice::design: return AppRingFamily::design;
    case AppRingChoice::code: return AppRingFamily::code;
    }
    return std::nullopt;
}

std::string_view title(AppRingChoice value) {
    if (const auto f = family(value)) return title(*f);
    return "Everyday";
}

} // namespace orvane
