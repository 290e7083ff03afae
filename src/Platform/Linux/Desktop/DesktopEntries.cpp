/*
 * Turns the desktop entries GIO reports into plain records and finds them by identifier or by the
 * traits of a running window. Until keep() is called, lookups read the entries as they are asked;
 * after it, rescan() reads them on a queue's thread and swaps in a whole new list that lookups
 * answer from. The mutex guards the list pointer and the callback, while a shared list is never
 * altered. Launching goes back to GIO with the entry's ID instead of relying on the kept record.
 */
#include "Platform/Linux/Desktop/DesktopEntries.hpp"

#include "Base/Support/Log.hpp"
#include "Platform/Linux/Desktop/DesktopAppIdentity.hpp"
#include "Platform/Linux/Desktop/GioLaunch.hpp"
#include "Platform/Linux/Desktop/LaunchContext.hpp"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <strings.h>

#include <exception>
#include <memory>

namespace orvane::linux_platform {
namespace {

template <class T>
struct GObjectDeleter {
    void operator()(T* object) const {
        if (object) g_object_unref(object);
    }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectDeleter<T>>;

struct GFreeDeleter {
    void operator()(void* p) const { g_free(p); }
};
using GString = std::unique_ptr<char, GFreeDeleter>;

std::string text(const char* s) { return s ? s : ""; }

DesktopEntry entryOf(GDesktopAppInfo* info) {
    DesktopEntry entry;
    GAppInfo* app = G_APP_INFO(info);
    entry.desktopID = text(g_app_info_get_id(app));
    entry.bundleID = DesktopAppIdentity::fromDesktopID(entry.desktopID);
    entry.name = text(g_app_info_get_name(app));
    // The icon stays the app info's and is not released here, while the string is ours to free.
    // GIO gives null for an icon it can't write as text, which becomes an empty string.
    if (GIcon* icon = g_app_info_get_icon(app)) entry.icon = text(GString(g_icon_to_string(icon)).get());
    entry.location = text(g_desktop_app_info_get_filename(info));
    entry.startupWMClass = text(g_desktop_app_info_get_startup_wm_class(info));
    // Only the file name is kept, so "/usr/bin/firefox" becomes "firefox" and compares with
    // AppTraits::executable.
    entry.executable = std::filesystem::path(text(g_app_info_get_executable(app))).filename().string();
    return entry;
}

GObjectPtr<GDesktopAppInfo> infoFor(const std::string& desktopID) {
    if (desktopID.empty()) return nullptr;
    return GObjectPtr<GDesktopAppInfo>(g_desktop_app_info_new(desktopID.c_str()));
}

// Ignores ASCII case, so "Firefox" equals "firefox". Two empty texts don't match, or a window
// without a class would fit each entry without a StartupWMClass.
bool sameText(const std::string& a, const std::string& b) {
    return !a.empty() && !b.empty() && ::strcasecmp(a.c_str(), b.c_str()) == 0;
}

std::string withoutSuffix(const std::string& desktopID) {
    const std::string suffix = ".desktop";
    // "firefox.desktop" has 15 characters and the suffix 8, so the first 7 remain. A bare
    // ".desktop" stays whole, so a non-empty ID never becomes empty.
    if (desktopID.size() > suffix.size() && desktopID.compare(desktopID.size() - suffix.size(), suffix.size(), suffix) == 0)
        return desktopID.substr(0, desktopID.size() - suffix.size());
    return desktopID;
}

} // namespace

DesktopEntries::DesktopEntries(std::string display, Reader reader)
    : display_(std::move(display)), reader_(std::move(reader)) {}

DesktopEntries::~DesktopEntries() {
    // The signal goes first so that no further rescan is queued; then the queue is ended while the
    // mutex, the list and the callback its work uses still exist.
    if (monitor_) {
        g_signal_handler_disconnect(monitor_, handler_);
        g_object_unref(monitor_);
    }
    rescans_.reset();
}

void DesktopEntries::keep() {
    if (monitor_) return;
    // The queue has to exist before the handler is connected, as rescan() uses it unchecked. Its
    // presence also tells lookups that the entries are kept.
    rescans_ = std::make_unique<ThreadSerialQueue>("desktop entries");
    // GIO tells of changes once the entries have been read in full, as the first rescan does.
    monitor_ = g_app_info_monitor_get();
    handler_ = g_signal_connect_swapped(monitor_, "changed", G_CALLBACK(+[](DesktopEntries* self) { self->rescan(); }),
                                        this);
    rescan();
}

void DesktopEntries::rescan() {
    rescans_->async([this] {
        std::shared_ptr<const std::vector<DesktopEntry>> fresh;
        try {
            fresh = std::make_shared<const std::vector<DesktopEntry>>(scan());
        } catch (const std::exception& error) {
            logLine(std::string("Orvane: couldn't read the installed apps: ") + error.what());
        }
        std::function<void()> read;
        {
            std::lock_guard lock(mutex_);
            // A failed reading leaves the earlier list in place; a failed first one puts in an
            // empty list, so kept_ is non-null from here on. Lookups still holding the old list
            // keep it alive.
            if (fresh || !kept_) kept_ = fresh ? std::move(fresh) : std::make_shared<const std::vector<DesktopEntry>>();
            ++scans_;
            read = whenRead_;
        }
        // Called from a copy after the lock is released, because a callback that looks up entries
        // would lock the same mutex again.
        if (read) read();
    });
}

void DesktopEntries::whenRead(std::function<void()> read) {
    std::lock_guard lock(mutex_);
    whenRead_ = std::move(read);
}

std::vector<DesktopEntry> DesktopEntries::scan() const {
    if (reader_) return reader_();
    std::vector<DesktopEntry> entries;
    GList* apps = g_app_info_get_all();
    for (GList* item = apps; item; item = item->next) {
        if (G_IS_DESKTOP_APP_INFO(item->data)) entries.push_back(entryOf(G_DESKTOP_APP_INFO(item->data)));
    }
    // GIO hands over both the list and a reference to each app, so both are released, including
    // those of apps skipped above.
    g_list_free_full(apps, g_object_unref);
    return entries;
}

std::shared_ptr<const std::vector<DesktopEntry>> DesktopEntries::entries() const {
    {
        std::lock_guard lock(mutex_);
        if (kept_) return kept_;
    }
    // Kept but not read yet: nothing is known to be installed until the reading lands.
    if (rescans_) return std::make_shared<const std::vector<DesktopEntry>>();
    return std::make_shared<const std::vector<DesktopEntry>>(scan());
}

std::vector<DesktopEntry> DesktopEntries::all() const { return *entries(); }

std::optional<DesktopEntry> DesktopEntries::byDesktopID(const std::string& desktopID) const {
    {
        std::lock_guard lock(mutex_);
        // Once a list is kept, a miss in it is final and GIO is not asked again.
        if (kept_) {
            for (const DesktopEntry& entry : *kept_) {
                if (entry.desktopID == desktopID) return entry;
            }
            return std::nullopt;
        }
    }
    if (rescans_) return std::nullopt;
    if (auto info = infoFor(desktopID)) return entryOf(info.get());
    return std::nullopt;
}

std::optional<DesktopEntry> DesktopEntries::find(const std::string& bundleID) const {
    for (const std::string& id : DesktopAppIdentity::desktopIDs(bundleID)) {
        // The entry's own identifier is checked too, since a candidate ID can exist and yet map to
        // another identifier.
        if (auto entry = byDesktopID(id + ".desktop"); entry && entry->bundleID == bundleID) return entry;
    }
    // Entries in sub-folders have IDs such as "kde-dolphin.desktop"; compare every entry's identifier.
    const auto list = entries();
    for (const DesktopEntry& entry : *list) {
        if (entry.bundleID == bundleID) return entry;
    }
    return std::nullopt;
}

std::optional<DesktopEntry> DesktopEntries::match(const AppTraits& traits) const {
    if (!traits.applicationID.empty()) {
        if (auto entry = byDesktopID(traits.applicationID + ".desktop")) return entry;
    }
    // Holding the pointer keeps the list alive through the loops below, even when a rescan
    // replaces it meanwhile.
    const auto kept = entries();
    const std::vector<DesktopEntry>& list = *kept;
    const std::string* keys[] = {&traits.windowClass, &traits.windowInstance};
    // The key is the outer loop, so a window class that fits any entry wins over an instance that
    // fits an earlier one.
    for (const std::string* key : keys) {
        for (const DesktopEntry& entry : list) {
            if (sameText(entry.startupWMClass, *key)) return entry;
        }
    }
    for (const std::string* key : keys) {
        for (const DesktopEntry& entry : list) {
            if (sameText(withoutSuffix(entry.desktopID), *key)) return entry;
        }
    }
    for (const std::string* key : {&traits.executable, &traits.windowInstance}) {
        for (const DesktopEntry& entry : list) {
            // An entry that names a StartupWMClass has already failed on it above, so sharing a
            // program is not enough: a web app's entry that runs a browser isn't taken for the
            // browser's own window.
            if (entry.startupWMClass.empty() && sameText(entry.executable, *key)) return entry;
        }
    }
    return std::nullopt;
}

std::string DesktopEntries::launch(const DesktopEntry& entry, const std::vector<std::string>& arguments,
                                   std::function<void(const std::string& error)> done) const {
    // Read anew by ID, so an app removed since the last reading is reported here and nothing is
    // started.
    auto info = infoFor(entry.desktopID);
    if (!info) return "The app's desktop entry can't be read";
    GList* uris = nullptr;
    for (const std::string& argument : arguments) {
        // A path becomes a file link; a link stays as it is. Either way it is one argument of its own.
        GObjectPtr<GFile> file(g_file_new_for_commandline_arg(argument.c_str()));
        uris = g_list_append(uris, g_file_get_uri(file.get()));
    }
    GObjectPtr<GAppLaunchContext> context(newLaunchContext(display_));
    // GIO leaves the app to no child-watch of the program's: the launcher reaps it, so no zombie is left behind.
    const std::shared_ptr<GAppInfo> app(G_APP_INFO(info.release()), g_object_unref);
    // The launch runs after this function has returned, so the callbacks share ownership of the
    // app and the links. Without arguments the list is null, which GLib frees as an empty list.
    const std::shared_ptr<GList> files(uris, [](GList* list) { g_list_free_full(list, g_free); });
    launchOffMainThread(
        context.release(),
        {[app, files](GAppLaunchContext* on, GCancellable* cancellable, GAsyncReadyCallback ended, gpointer data) {
             g_app_info_launch_uris_async(app.get(), files.get(), on, cancellable, ended, data);
         },
         [app](GAsyncResult* result, GError** error) { return g_app_info_launch_uris_finish(app.get(), result, error); }},
        std::move(done));
    return {};
}

} // namespace orvane::linux_platform
