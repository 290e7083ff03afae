#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvane::linux_platform {

// The reverse-DNS app identifiers the program names apps by, derived from what a Linux desktop knows of an app.
// One table of well-known apps gives the same identifier to an app however it was packaged (distribution package,
// Flatpak), so App Ring families and per-app Rings work with Linux apps.
struct DesktopAppIdentity {
    // From a desktop entry ID ("firefox.desktop", "org.gnome.Epiphany.desktop") or a Flatpak app ID: a well-known
    // app's identifier, else the ID itself when it has a dot, else "desktop." and the ID. Empty for an empty ID.
    static std::string fromDesktopID(std::string_view desktopID);
    // From a window's class when no desktop entry describes the app: a well-known app's identifier, else
    // "desktop." and the class in lower case. Empty for an empty class.
    static std::string fromWindowClass(std::string_view windowClass);
    // The desktop entry IDs (without ".desktop") that may describe an app with this identifier, most likely first.
    static std::vector<std::string> desktopIDs(std::string_view bundleID);
};

} // namespace orvane::linux_platform
