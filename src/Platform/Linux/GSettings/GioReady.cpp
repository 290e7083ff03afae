#include "Platform/Linux/GSettings/GioReady.hpp"

// The settings back-end's own header, which GIO keeps behind this switch.
#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <gio/gsettingsbackend.h>

#include <cstdlib>
#include <mutex>

namespace orvane::linux_platform {
namespace {

void setUp() {
    // The file system first: the settings back-end (the key file one reads and watches a file) builds on it, and
    // it loads GIO's modules for every extension point. The one for remote places (gvfs) waits for the session bus
    // without a bound as it is made; the program reads and opens local files only and hands links to their apps,
    // so it takes the local one, unless the user chose. GIO reads the choice once, here: the apps the program
    // starts get the environment as it was.
    const bool chosen = std::getenv("GIO_USE_VFS") != nullptr;
    if (!chosen) ::setenv("GIO_USE_VFS", "local", 1);
    g_vfs_get_default();
    if (!chosen) ::unsetenv("GIO_USE_VFS");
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

} // namespace

void makeGioReady() {
    static std::once_flag done;
    std::call_once(done, setUp);
}

} // namespace orvane::linux_platform
