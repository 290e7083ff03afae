#include "Platform/Sim/SimPreferences.hpp"

namespace orvane::sim {

std::optional<nlohmann::json> SimPreferences::value(const std::string& key) const {
    std::lock_guard lock(mutex_);
    const auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void SimPreferences::set(const std::string& key, const nlohmann::json& value) {
    std::lock_guard lock(mutex_);
    values_[key] = value;
}

void SimPreferences::remove(const std::string& key) {
    std::lock_guard lock(mutex_);
    values_.erase(key);
}

} // namespace orvane::sim
