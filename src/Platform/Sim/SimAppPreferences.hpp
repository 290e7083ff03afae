/*
 * Keeps preference values in memory under pairs of domain and key, so the same key can have a
 * different value in each domain.
 */
#pragma once

#include "Platform/AppPreferences.hpp"

#include <map>
#include <mutex>
#include <utility>

namespace orvane::sim {

// Other programs' preferences, set by a test.
class SimAppPreferences final : public AppPreferences {
public:
    std::optional<nlohmann::json> value(const std::string& domain, const std::string& key) override;

    void set(const std::string& domain, const std::string& key, const nlohmann::json& value);
    void remove(const std::string& domain, const std::string& key);

private:
    // Guards values_ when one thread sets or removes while another reads.
    mutable std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, nlohmann::json> values_;
};

} // namespace orvane::sim
