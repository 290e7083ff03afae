#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// The small key-value preferences store ("orvane.micLevelBeforeMute" and the old per-setting keys). Values are
// JSON scalars: booleans, numbers or strings.
class Preferences {
public:
    virtual ~Preferences() = default;
    virtual std::optional<nlohmann::json> value(const std::string& key) const = 0;
    virtual void set(const std::string& key, const nlohmann::json& value) = 0;
    virtual void remove(const std::string& key) = 0;
    // What the user should hear about the store itself, such as a damaged file that was set aside; oldest first.
    virtual std::vector<std::string> recoveryNotes() const { return {}; }

    // Told when saving the store's file starts or stops failing: the file's name and why it could not be written,
    // or nothing once it was. Runs on the thread that changed the value; a store kept only in memory never calls it.
    using SaveOutcome = std::function<void(const std::string& fileName, const std::optional<std::string>& failure)>;
    virtual void onSaveOutcome(SaveOutcome) {}
};

} // namespace orvane
