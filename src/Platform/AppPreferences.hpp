#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace orvane {

// Read access to other programs' and the system's preferences, such as what the keyboard's globe key does.
class AppPreferences {
public:
    virtual ~AppPreferences() = default;
    // The value of `key` in the preference `domain`, read afresh every time; nothing when it is not set.
    virtual std::optional<nlohmann::json> value(const std::string& domain, const std::string& key) = 0;
};

} // namespace orvane
