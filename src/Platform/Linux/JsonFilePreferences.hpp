#pragma once

#include "Platform/FileSystem.hpp"
#include "Platform/Preferences.hpp"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

namespace orvane::linux_platform {

// Preferences kept as one small JSON object in a file; every change rewrites the file atomically. A damaged file
// is ignored (with one log line) and replaced on the next change.
class JsonFilePreferences final : public Preferences {
public:
    JsonFilePreferences(std::shared_ptr<FileSystem> files, std::filesystem::path path);

    std::optional<nlohmann::json> value(const std::string& key) const override;
    void set(const std::string& key, const nlohmann::json& value) override;
    void remove(const std::string& key) override;

private:
    void save();

    std::shared_ptr<FileSystem> files_;
    std::filesystem::path path_;
    mutable std::mutex mutex_;
    nlohmann::json values_ = nlohmann::json::object();
};

} // namespace orvane::linux_platform
