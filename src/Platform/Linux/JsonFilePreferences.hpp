#pragma once

#include "Base/Support/Clock.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Preferences.hpp"

#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

namespace orvane::linux_platform {

// Preferences kept as one small JSON object in a file; every change rewrites the file atomically. A file that
// cannot be used (damaged, unreadable, too large) is set aside like the other data files, with a recovery note,
// and the preferences start empty; a file that could not be set aside is never overwritten.
class JsonFilePreferences final : public Preferences {
public:
    JsonFilePreferences(std::shared_ptr<FileSystem> files, std::shared_ptr<const WallClock> wallClock,
                        std::filesystem::path path);

    std::optional<nlohmann::json> value(const std::string& key) const override;
    void set(const std::string& key, const nlohmann::json& value) override;
    void remove(const std::string& key) override;
    std::vector<std::string> recoveryNotes() const override;
    void onSaveOutcome(SaveOutcome fn) override;

private:
    void load();
    // Writes the values (the lock held) and returns the outcome to tell, if it changed.
    std::optional<std::optional<std::string>> save();
    void tell(const std::optional<std::optional<std::string>>& outcome);

    std::shared_ptr<FileSystem> files_;
    std::shared_ptr<const WallClock> wallClock_;
    std::filesystem::path path_;
    mutable std::mutex mutex_;
    nlohmann::json values_ = nlohmann::json::object();
    std::vector<std::string> notes_;
    std::optional<std::string> unwritable_; // why an unusable file that could not be set aside is kept in place
    std::optional<std::string> lastFailure_;
    SaveOutcome onSaveOutcome_;
};

} // namespace orvane::linux_platform
