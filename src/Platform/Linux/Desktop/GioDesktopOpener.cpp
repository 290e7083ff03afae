/*
 * Opens folders and links by handing a URI to GIO's default handler on another thread. Both public
 * ways in check first and return false without ever calling the answer; once they return true,
 * open() passes the outcome to it later.
 */
#include "Platform/Linux/Desktop/GioDesktopOpener.hpp"

#include "Base/Support/Log.hpp"
#include "Platform/Linux/Desktop/GioLaunch.hpp"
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

// Follows symbolic links, so a link to a folder counts as one; a path that is missing or can't be
// examined does not.
bool GioDesktopOpener::isFolder(const std::filesystem::path& path) const {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool GioDesktopOpener::openFolder(const std::filesystem::path& path, Answer answer) {
    // Only a directory goes to the default app: a file (a script, a launcher) handed over by its path could run.
    if (!path.is_absolute() || !isFolder(path)) return false;
    GFile* file = g_file_new_for_path(path.c_str());
    char* uri = g_file_get_uri(file);
    g_object_unref(file);
    open(uri, std::move(answer));
    // Can be freed at once, since open() works on its own std::string copy.
    g_free(uri);
    return true;
}

bool GioDesktopOpener::canOpenLink(const std::string& link) const {
    const std::string scheme = schemeOf(link);
    // Text without a valid scheme, such as "example" or an empty string, ends here, before any
    // handler is looked up.
    if (scheme.empty()) return false;
    GAppInfo* handler = g_app_info_get_default_for_uri_scheme(scheme.c_str());
    if (!handler) return false;
    g_object_unref(handler);
    return true;
}

bool GioDesktopOpener::openLink(const std::string& link, Answer answer) {
    if (!canOpenLink(link)) return false;
    open(link, std::move(answer));
    return true;
}

void GioDesktopOpener::open(const std::string& uri, Answer answer) const {
    GAppLaunchContext* context = newLaunchContext(display_);
    launchOffMainThread(
        context,
        {[uri](GAppLaunchContext* on, GCancellable* cancellable, GAsyncReadyCallback ended, gpointer data) {
             g_app_info_launch_default_for_uri_async(uri.c_str(), on, cancellable, ended, data);
         },
         [](GAsyncResult* result, GError** error) { return g_app_info_launch_default_for_uri_finish(result, error); }},
        [answer = std::move(answer)](const std::string& error) {
            if (!error.empty()) logLine("Orvane: the default app refused to open: " + error);
            // The answer is optional: an empty one is skipped, and a failure is still logged.
            if (answer) answer(error);
        });
}

} // namespace orvane::linux_platform
