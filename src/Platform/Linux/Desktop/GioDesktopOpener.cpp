#include "Platform/Linux/Desktop/GioDesktopOpener.hpp"

#include "Base/Support/Log.hpp"
#include "Platform/Linux/Desktop/LaunchContext.hpp"

#include <gio/gio.h>

#include <sys/stat.h>

namespace orvane::linux_platform {
namespace {

std::string schemeOf(const std::string& link) {
    char* scheme = g_uri_parse_scheme(link.c_str());
    std::string result = scheme ? scheme : "";
    g_free(scheme);
    return result;
}

} // namespace

bool GioDesktopOpener::isFolder(const std::filesystem::path& path) const {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool GioDesktopOpener::openFolder(const std::filesystem::path& path) {
    // Only a directory goes to the default app: a file (a script, a launcher) handed over by its path could run.
    if (!path.is_absolute() || !isFolder(path)) return false;
    GFile* file = g_file_new_for_path(path.c_str());
    char* uri = g_file_get_uri(file);
    g_object_unref(file);
    const bool opened = open(uri);
    g_free(uri);
    return opened;
}

bool GioDesktopOpener::canOpenLink(const std::string& link) const {
    const std::string scheme = schemeOf(link);
    if (scheme.empty()) return false;
    GAppInfo* handler = g_app_info_get_default_for_uri_scheme(scheme.c_str());
    if (!handler) return false;
    g_object_unref(handler);
    return true;
}

bool GioDesktopOpener::openLink(const std::string& link) {
    if (!canOpenLink(link)) return false;
    return open(link);
}

bool GioDesktopOpener::open(const std::string& uri) const {
    GAppLaunchContext* context = newLaunchContext(display_);
    GError* error = nullptr;
    const gboolean opened = g_app_info_launch_default_for_uri(uri.c_str(), context, &error);
    g_object_unref(context);
    if (!opened) {
        logLine(std::string("Orvane: the default app refused to open: ") + (error ? error->message : "unknown error"));
        if (error) g_error_free(error);
    }
    return opened;
}

} // namespace orvane::linux_platform
