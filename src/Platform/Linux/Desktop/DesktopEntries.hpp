#pragma once

#include <filesystem>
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
    // `display` goes into launched apps' DISPLAY when not empty.
    explicit DesktopEntries(std::string display = {}) : display_(std::move(display)) {}

    std::vector<DesktopEntry> all() const;
    // The entry of the app with this identifier.
    std::optional<DesktopEntry> find(const std::string& bundleID) const;
    // The entry that describes a running app: by its app ID, then StartupWMClass, then the entry's ID against the
    // window class, then the program it runs.
    std::optional<DesktopEntry> match(const AppTraits& traits) const;
    // Starts the app with the arguments (files, folders or links) handed over one by one. Empty on success, else
    // why it failed.
    std::string launch(const DesktopEntry& entry, const std::vector<std::string>& arguments) const;

private:
    std::string display_;
};

} // namespace orvane::linux_platform
