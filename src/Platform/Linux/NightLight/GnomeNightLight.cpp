#include "Platform/Linux/NightLight/GnomeNightLight.hpp"

#include <gio/gio.h>

#include <cmath>
#include <cstring>

namespace orvane::linux_platform {
namespace {

constexpr const char* kEnabledKey = "night-light-enabled";
constexpr const char* kTemperatureKey = "night-light-temperature";

} // namespace

GnomeNightLight::GnomeNightLight(const std::string& schemaID) {
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    GSettingsSchema* schema = source ? g_settings_schema_source_lookup(source, schemaID.c_str(), TRUE) : nullptr;
    if (!schema) return;
    if (g_settings_schema_has_key(schema, kEnabledKey) && g_settings_schema_has_key(schema, kTemperatureKey)) {
        GSettingsSchemaKey* key = g_settings_schema_get_key(schema, kTemperatureKey);
        const char* kind = nullptr;
        GVariant* bounds = nullptr;
        GVariant* range = g_settings_schema_key_get_range(key);
        g_variant_get(range, "(&sv)", &kind, &bounds);
        guint32 lower = 0, upper = 0;
        if (std::strcmp(kind, "range") == 0 && g_variant_is_of_type(bounds, G_VARIANT_TYPE("(uu)"))) {
            g_variant_get(bounds, "(uu)", &lower, &upper);
            if (lower < upper) {
                warmest_ = lower;
                coolest_ = upper;
            }
        }
        g_variant_unref(bounds);
        g_variant_unref(range);
        g_settings_schema_key_unref(key);
        settings_ = g_settings_new_full(schema, nullptr, nullptr);
    }
    g_settings_schema_unref(schema);
}

GnomeNightLight::~GnomeNightLight() {
    if (settings_) g_object_unref(settings_);
}

std::optional<bool> GnomeNightLight::isEnabled() {
    if (!settings_) return std::nullopt;
    return g_settings_get_boolean(settings_, kEnabledKey) != FALSE;
}

bool GnomeNightLight::setEnabled(bool enabled) {
    return settings_ && g_settings_set_boolean(settings_, kEnabledKey, enabled);
}

std::optional<double> GnomeNightLight::strength() {
    if (!settings_ || !coolest_) return std::nullopt;
    const double temperature = g_settings_get_uint(settings_, kTemperatureKey);
    return (*coolest_ - temperature) / (*coolest_ - *warmest_);
}

bool GnomeNightLight::setStrength(double strength) {
    if (!settings_ || !coolest_ || !(strength >= 0 && strength <= 1)) return false;
    const double temperature = std::round(*coolest_ - strength * (*coolest_ - *warmest_));
    return g_settings_set_uint(settings_, kTemperatureKey, static_cast<guint>(temperature));
}

} // namespace orvane::linux_platform
