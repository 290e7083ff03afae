/*
 * Wraps one GSettings schema so that absent schemas and keys give plain fallback values. The
 * constructor leaves settings_ null when the schema can't be used, and every read and write passes
 * through valueOf(), which turns that null, an unknown key or a wrong type into a null value.
 * Change signals are forwarded to the callback until destruction.
 */
#include "Platform/Linux/GSettings/GSettingsWatch.hpp"

#include <gio/gio.h>

namespace orvane::linux_platform {

namespace {

// The key's value when it exists and has the given type; the caller unrefs it.
GVariant* valueOf(GSettings* settings, const char* key, const GVariantType* type) {
    if (!settings) return nullptr;
    GSettingsSchema* schema = nullptr;
    g_object_get(settings, "settings-schema", &schema, nullptr);
    // Asked of the schema first, because g_settings_get_value() aborts the program on a key the
    // schema lacks.
    const bool known = schema && g_settings_schema_has_key(schema, key);
    // g_object_get() handed out a reference of its own, which is released once the key has been
    // looked up.
    if (schema) g_settings_schema_unref(schema);
    if (!known) return nullptr;
    GVariant* value = g_settings_get_value(settings, key);
    if (value && !g_variant_is_of_type(value, type)) {
        g_variant_unref(value);
        return nullptr;
    }
    return value;
}

} // namespace

GSettingsWatch::GSettingsWatch(const char* schemaID, std::function<void()> onChange, GSettingsSchemaSource* source)
    : onChange_(std::move(onChange)) {
    if (!source) source = g_settings_schema_source_get_default();
    if (!source) return;
    // TRUE also searches the parent sources, so a schema absent from the given source may still be
    // found behind it.
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, schemaID, TRUE);
    // A schema without a fixed path is not the desktop's (GLib would abort on it).
    if (!schema || !g_settings_schema_get_path(schema)) {
        if (schema) g_settings_schema_unref(schema);
        return;
    }
    settings_ = g_settings_new_full(schema, nullptr, nullptr);
    // The settings object holds its own reference to the schema, so the one from the lookup can
    // go.
    g_settings_schema_unref(schema);
    // The swapped form passes this object as the first argument, which lets a captureless lambda
    // serve as the C callback.
    handler_ = g_signal_connect_swapped(settings_, "changed",
                                        G_CALLBACK(+[](GSettingsWatch* self, const char*) {
                                            if (self->onChange_) self->onChange_();
                                        }),
                                        this);
}

GSettingsWatch::~GSettingsWatch() {
    if (!settings_) return;
    // Disconnected before the reference is dropped: if something else kept the settings object
    // alive, its signal would otherwise call into a destroyed watch.
    g_signal_handler_disconnect(settings_, handler_);
    g_object_unref(settings_);
}

bool GSettingsWatch::hasKey(const char* key) const {
    GVariant* value = valueOf(settings_, key, G_VARIANT_TYPE_ANY);
    if (value) g_variant_unref(value);
    // Only compared with null here; the value itself was released on the line before.
    return value != nullptr;
}

bool GSettingsWatch::boolean(const char* key) const {
    GVariant* value = valueOf(settings_, key, G_VARIANT_TYPE_BOOLEAN);
    if (!value) return false;
    const bool result = g_variant_get_boolean(value);
    g_variant_unref(value);
    return result;
}

std::string GSettingsWatch::string(const char* key) const {
    GVariant* value = valueOf(settings_, key, G_VARIANT_TYPE_STRING);
    if (!value) return {};
    // Copied into a std::string first, since the characters belong to the variant released next.
    std::string result = g_variant_get_string(value, nullptr);
    g_variant_unref(value);
    return result;
}

bool GSettingsWatch::setString(const char* key, const std::string& value) {
    // A value outside an enumeration's choices is refused here rather than written.
    return setValue(key, g_variant_new_string(value.c_str()));
}

bool GSettingsWatch::setBoolean(const char* key, bool value) { return setValue(key, g_variant_new_boolean(value)); }

bool GSettingsWatch::setValue(const char* key, GVariant* value) {
    // Takes ownership of the floating value, so the release at the end is right whether or not the
    // write was reached.
    g_variant_ref_sink(value);
    // Reading the key with the new value's own type proves that it exists and that the types
    // agree, before GLib is asked to write.
    GVariant* current = valueOf(settings_, key, g_variant_get_type(value));
    const bool written = current && g_settings_is_writable(settings_, key) && g_settings_set_value(settings_, key, value);
    if (current) g_variant_unref(current);
    g_variant_unref(value);
    return written;
}

} // namespace orvane::linux_platform
