#pragma once

#include "Platform/AppPreferences.hpp"

namespace orvane::linux_platform {

// Linux desktops keep no shared store of other programs' preferences to read: every value is unset, which the
// callers already treat as "not known".
class UnavailableAppPreferences final : public AppPreferences {
public:
    std::optional<nlohmann::json> value(const std::string& domain, const std::string& key) override;
};

} // namespace orvane::linux_platform
