/*
 * Keeps preferences in a map under one mutex and simulates the outcome of saving after each
 * change. The setters release the lock before calling saved(), which takes the same non-recursive
 * mutex.
 */
#include "Platform/Sim/SimPreferences.hpp"

namespace orvane::sim {

std::optional<nlohmann::json> SimPreferences::value(const std::string& key) const {
    std::lock_guard lock(mutex_);
    const auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void SimPreferences::set(const std::string& key, const nlohmann::json& value) {
    {
        std::lock_guard lock(mutex_);
        values_[key] = value;
    }
    saved();
}

void SimPreferences::remove(const std::string& key) {
    {
        std::lock_guard lock(mutex_);
        values_.erase(key);
    }
    saved();
}

void SimPreferences::onSaveOutcome(SaveOutcome fn) {
    std::lock_guard lock(mutex_);
    onSaveOutcome_ = std::move(fn);
}

void SimPreferences::failSaves(std::optional<std::string> reason) {
    std::lock_guard lock(mutex_);
    failing_ = std::move(reason);
}

void SimPreferences::saved() {
    SaveOutcome fn;
    std::optional<std::string> outcome;
    {
        std::lock_guard lock(mutex_);
        // Only a change of outcome is reported: two failing sets with one reason tell the handler
        // once, and the first set after recovery reports nothing as the reason.
        if (failing_ == told_) return;
        told_ = outcome = failing_;
        fn = onSaveOutcome_;
    }
    // Called without the lock, so the handler may use these preferences itself.
    if (fn) fn(fileName, outcome);
}

} // namespace orvane::sim
