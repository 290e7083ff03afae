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
    void onSaveOutcome(SaveOutcome fn) override;

    // Saves from the next change on fail for `reason`, or work again (nothing); values stay in memory either way.
    void failSaves(std::optional<std::string> reason);

    static constexpr const char* fileName = "preferences.json";

private:
    void saved();

    mutable std::mutex mutex_;
    std::map<std::string, nlohmann::json> values_;
    std::optional<std::string> failing_;
    std::optional<std::string> told_;
    SaveOutcome onSaveOutcome_;
};

} // namespace orvane::sim
