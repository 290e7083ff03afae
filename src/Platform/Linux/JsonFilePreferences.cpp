#include "Platform/Linux/JsonFilePreferences.hpp"

#include "Core/Support/Log.hpp"

namespace orvane::linux_platform {

JsonFilePreferences::JsonFilePreferences(std::shared_ptr<FileSystem> files, std::filesystem::path path)
    : files_(std::move(files)), path_(std::move(path)) {
    const auto read = files_->read(path_);
    if (!read.ok()) {
        if (read.status == FileRead::Status::unreadable) {
            logLine("Orvane: preferences unreadable: " + read.error);
        }
        return;
    }
    auto parsed = nlohmann::json::parse(read.data, nullptr, false);
    if (parsed.is_object()) {
        values_ = std::move(parsed);
    } else {
        logLine("Orvane: preferences file is damaged and was ignored: " + path_.string());
    }
}

std::optional<nlohmann::json> JsonFilePreferences::value(const std::string& key) const {
    std::lock_guard lock(mutex_);
    const auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return *it;
}

void JsonFilePreferences::set(const std::string& key, const nlohmann::json& value) {
    std::lock_guard lock(mutex_);
    values_[key] = value;
    save();
}

void JsonFilePreferences::remove(const std::string& key) {
    std::lock_guard lock(mutex_);
    if (values_.erase(key) > 0) save();
}

void JsonFilePreferences::save() {
    files_->createDirectories(path_.parent_path());
    const auto result = files_->writeAtomically(path_, values_.dump(2) + "\n");
    if (!result.ok()) logLine("Orvane: couldn't save preferences: " + result.error);
}

} // namespace orvane::linux_platform
