#pragma once

#include "Platform/Preferences.hpp"

#include <map>
#include <mutex>

namespace orvane::sim {

class SimPreferences final : public Preferences {
public:
    std::optional<nlohmann::json> value(const std::string& key) const override;
    void set(const std::string& key, const nlohmann::json& value) override;
    void remove(const std::string& key) override;

private:
    mutable std::mutex mutex_;
    std::map<std::string, nlohmann::json> values_;
};

} // namespace orvane::sim
