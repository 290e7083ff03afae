#pragma once

#include <functional>
#include <string>

typedef struct _GSettings GSettings;
typedef struct _GSettingsSchemaSource GSettingsSchemaSource;
typedef struct _GVariant GVariant;

namespace orvane::linux_platform {

// One GSettings schema, when it is installed, read key by key and watched for changes. A missing schema or key reads
// as absent instead of aborting the program, as GLib would for a schema it does not know.
class GSettingsWatch {
public:
    // `source` null is the system's schemas. `onChange` runs on the thread whose GLib main context was current at
    // creation (the main thread), after any key of the schema changed.
    GSettingsWatch(const char* schemaID, std::function<void()> onChange, GSettingsSchemaSource* source = nullptr);
    ~GSettingsWatch();
    GSettingsWatch(const GSettingsWatch&) = delete;
    GSettingsWatch& operator=(const GSettingsWatch&) = delete;

    bool hasKey(const char* key) const;
    // False for a missing key or one of another type.
    bool boolean(const char* key) const;
    // Empty for a missing key or one that is not a string (enumerations read as their nick).
    std::string string(const char* key) const;
    // Writes a string key (an enumeration by its nick); false for a missing, read-only or other-typed key or a value
    // outside its choices.
    bool setString(const char* key, const std::string& value);
    // Writes a boolean key; false for a missing, read-only or other-typed key.
    bool setBoolean(const char* key, bool value);

private:
    // Writes `value` (floating, taken here) when the key exists with its type and may be written.
    bool setValue(const char* key, GVariant* value);

    GSettings* settings_ = nullptr;
    unsigned long handler_ = 0;
    std::function<void()> onChange_;
};

} // namespace orvane::linux_platform
