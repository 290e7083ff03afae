#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace orvane {

// The small key-value preferences store ("orvane.micLevelBeforeMute" and the old per-setting keys). Values are
// JSON scalars: booleans, numbers or strings.
class Preferences {
public:
    virtual ~Preferences() = default;
    virtual std::optional<nlohmann::json> value(const std::string& key) const = 0;
    virtual void set(const std::string& key, const nlohmann::json& value) = 0;
    virtual void remove(const std::string& key) = 0;
    // What the user should hear about the store itself, such as a damaged file that was set aside; oldest first.
    virtual std::vector<std::string> recoveryNotes() const { return {}; }
};

} // namespace orvane
