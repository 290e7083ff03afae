/*
 * Reads and writes one map keyed by domain and key together, each call holding the mutex from
 * start to end.
 */
#include "Platform/Sim/SimAppPreferences.hpp"

namespace orvane::sim {

std::optional<nlohmann::json> SimAppPreferences::value(const std::string& domain, const std::string& key) {
    std::lock_guard lock(mutex_);
    const auto it = values_.find({domain, key});
    if (it == values_.end()) return std::nullopt;
    // Returned as a copy, so a later set() or remove() doesn't affect what the caller holds.
    return it->second;
}

void SimAppPreferences::set(const std::string& domain, const std::string& key, const nlohmann::json& value) {
    std::lock_guard lock(mutex_);
    values_[{domain, key}] = value;
}

void SimAppPreferences::remove(const std::string& domain, const std::string& key) {
    std::lock_guard lock(mutex_);
    values_.erase({domain, key});
}

} // namespace orvane::sim
