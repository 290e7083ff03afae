#include "Platform/Linux/GSettings/GioReady.hpp"

// The settings back-end's own header, which GIO keeps behind this switch.
#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <gio/gsettingsbackend.h>

namespace orvane::linux_platform {

void makeGioReady() {
    // The file system first: the settings back-end (the key file one reads and watches a file) builds on it, and
    // it loads GIO's modules for every extension point.
    g_vfs_get_default();
    g_object_unref(g_settings_backend_get_default());
    // What the desktop entries' thread makes: the entries' type, and the watches on their folders, whose kind
    // (inotify, else polling) GIO picks on the first one.
    g_type_class_unref(g_type_class_ref(G_TYPE_DESKTOP_APP_INFO));
    GFile* root = g_file_new_for_path("/");
    if (GFileMonitor* watch = g_file_monitor_directory(root, G_FILE_MONITOR_NONE, nullptr, nullptr)) {
        g_file_monitor_cancel(watch);
        g_object_unref(watch);
    }
    g_object_unref(root);
}

} // namespace orvane::linux_platform
