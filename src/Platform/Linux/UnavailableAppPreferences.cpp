#include "Platform/Linux/UnavailableAppPreferences.hpp"

namespace orvane::linux_platform {

std::optional<nlohmann::json> UnavailableAppPreferences::value(const std::string&, const std::string&) {
    return std::nullopt;
}

} // namespace orvane::linux_platform
