#pragma once

#include "Base/Support/SerialQueue.hpp"

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace orvane::linux_platform {

// One installed app as its desktop entry describes it.
struct DesktopEntry {
    std::string desktopID; // "firefox.desktop"
    std::string bundleID;  // the identifier the program names the app by
    std::string name;
    std::string icon; // a theme icon name or an absolute image path
    std::filesystem::path location;
    std::string startupWMClass;
    std::string executable; // the file name of the program its Exec line runs

    friend bool operator==(const DesktopEntry&, const DesktopEntry&) = default;
};

// What a running app tells about itself, to find its desktop entry.
struct AppTraits {
    std::string applicationID; // a toolkit's or Flatpak's app ID, when it gives one
    std::string windowClass;   // WM_CLASS, class part
    std::string windowInstance; // WM_CLASS, instance part
    std::string executable;    // the file name of the running program
};

// The desktop entries installed in the XDG data folders, read through GIO. Launches never go through a shell:
// the entry's Exec line is split by its own quoting rules and each argument is handed over as one argument.
// Main thread only.
class DesktopEntries {
public:
    // Where the entries are read from in full: GIO's list of installed apps unless given.
    using Reader = std::function<std::vector<DesktopEntry>()>;
    // `display` goes into launched apps' DISPLAY when not empty.
    explicit DesktopEntries(std::string display = {}, Reader reader = {});
    ~DesktopEntries();
    DesktopEntries(const DesktopEntries&) = delete;
    DesktopEntries& operator=(const DesktopEntries&) = delete;

    // From now on the entries are read on a thread of their own, once and again whenever the installed apps change,
    // and `all`, `find` and `match` answer from memory, as if nothing were installed until the first reading lands:
    // a Ring opening never waits on the entry files. GIO tells of changes through the main thread's GLib main context.
    void keep();
    // Runs `read` on the reading's thread each time a kept reading is in place.
    void whenRead(std::function<void()> read);
    // How many kept readings were put in place (see keep()); lookups of entries not kept count none.
    int scans() const { return scans_.load(); }
    // Whether lookups know the installed apps: entries not kept are read as asked, kept ones once the first reading
    // is in place. A reading that fails keeps what was read before (nothing, the first time) and counts as read.
    bool known() const { return !rescans_ || scans_.load() > 0; }

    std::vector<DesktopEntry> all() const;
    // The entry of the app with this identifier.
    std::optional<DesktopEntry> find(const std::string& bundleID) const;
    // The entry that describes a running app: by its app ID, then StartupWMClass, then the entry's ID against the
    // window class, then the program it runs.
    std::optional<DesktopEntry> match(const AppTraits& traits) const;
    // Starts the app with the arguments (files, folders or links) handed over one by one, off the main thread
    // (launchOffMainThread). Empty when the launch is under way: `done` then runs once, later, on the main thread,
    // with nothing once the app started, else why it did not. Else why it can't be started, and `done` never runs.
    std::string launch(const DesktopEntry& entry, const std::vector<std::string>& arguments,
                       std::function<void(const std::string& error)> done) const;

private:
    std::vector<DesktopEntry> scan() const;
    // The kept entries, else the entries read now.
    std::shared_ptr<const std::vector<DesktopEntry>> entries() const;
    std::optional<DesktopEntry> byDesktopID(const std::string& desktopID) const;
    void rescan();

    std::string display_;
    Reader reader_;
    std::function<void()> whenRead_; // under mutex_
    std::atomic<int> scans_ = 0;
    mutable std::mutex mutex_;
    std::shared_ptr<const std::vector<DesktopEntry>> kept_; // null until keep()'s first reading lands
    void* monitor_ = nullptr;                               // GAppInfoMonitor
    unsigned long handler_ = 0;
    std::unique_ptr<ThreadSerialQueue> rescans_; // last: joined before the rest goes
};

} // namespace orvane::linux_platform
