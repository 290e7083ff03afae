#pragma once

#include "Core/Support/Clock.hpp"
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

private:
    void load();
    void save();

    std::shared_ptr<FileSystem> files_;
    std::shared_ptr<const WallClock> wallClock_;
    std::filesystem::path path_;
    mutable std::mutex mutex_;
    nlohmann::json values_ = nlohmann::json::object();
    std::vector<std::string> notes_;
    bool writable_ = true; // false while an unusable file could not be set aside
};

} // namespace orvane::linux_platform
