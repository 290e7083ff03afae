#include "Platform/Linux/Desktop/DesktopAppIdentity.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace orvane::linux_platform {
namespace {

constexpr std::string_view kDesktopSuffix = ".desktop";
constexpr std::string_view kPrefix = "desktop.";
// The longest identifier an App Action accepts.
constexpr std::size_t kMaxLength = 255;

// Linux names of apps that the program knows under another identifier: package names and window classes (compared
// in lower case) and Flatpak IDs (compared exactly).
constexpr std::array<std::pair<std::string_view, std::string_view>, 36> kWellKnown{{
    {"firefox", "org.mozilla.firefox"},
    {"firefox-esr", "org.mozilla.firefox"},
    {"firefox-developer-edition", "org.mozilla.firefoxdeveloperedition"},
    {"firefoxdeveloperedition", "org.mozilla.firefoxdeveloperedition"},
    {"thunderbird", "org.mozilla.thunderbird"},
    {"google-chrome", "com.google.Chrome"},
    {"google-chrome-beta", "com.google.Chrome.beta"},
    {"chromium", "org.chromium.Chromium"},
    {"chromium-browser", "org.chromium.Chromium"},
    {"brave-browser", "com.brave.Browser"},
    {"microsoft-edge", "com.microsoft.edgemac"},
    {"vivaldi-stable", "com.vivaldi.Vivaldi"},
    {"vivaldi", "com.vivaldi.Vivaldi"},
    {"opera", "com.operasoftware.Opera"},
    {"epiphany", "org.gnome.Epiphany"},
    {"code", "com.microsoft.VSCode"},
    {"code-insiders", "com.microsoft.VSCodeInsiders"},
    {"sublime_text", "com.sublimetext.4"},
    {"zed", "dev.zed.Zed"},
    {"obsidian", "md.obsidian"},
    {"spotify", "com.spotify.client"},
    {"vlc", "org.videolan.vlc"},
    {"nautilus", "org.gnome.Nautilus"},
    {"dolphin", "org.kde.dolphin"},
    {"thunar", "org.xfce.thunar"},
    {"nemo", "org.nemo.Nemo"},
    {"gimp", "org.gimp.GIMP"},
    {"inkscape", "org.inkscape.Inkscape"},
    // Flatpak IDs of the same apps where they differ from the identifier the program uses.
    {"org.videolan.VLC", "org.videolan.vlc"},
    {"com.spotify.Client", "com.spotify.client"},
    {"com.visualstudio.code", "com.microsoft.VSCode"},
    {"com.visualstudio.code-insiders", "com.microsoft.VSCodeInsiders"},
    {"com.microsoft.Edge", "com.microsoft.edgemac"},
    {"md.obsidian.Obsidian", "md.obsidian"},
    {"com.sublimetext.three", "com.sublimetext.4"},
    {"org.mozilla.Thunderbird", "org.mozilla.thunderbird"},
}};

std::string lowercased(std::string_view s) {
    std::string result(s);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    return result;
}

bool hasDot(std::string_view s) { return s.find('.') != std::string_view::npos; }

std::string_view wellKnown(std::string_view name) {
    const std::string lower = lowercased(name);
    for (const auto& [linuxName, id] : kWellKnown) {
        const bool match = hasDot(linuxName) ? linuxName == name : linuxName == lower;
        if (match) return id;
    }
    return {};
}

// Keeps the characters an app identifier may hold; anything else becomes "-".
std::string sanitized(std::string_view s) {
    std::string result(s);
    for (char& c : result) {
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                             c == '.' || c == '_';
        if (!allowed) c = '-';
    }
    return result;
}

// An identifier an App Action accepts: at most 255 characters, with a dot, and none at either end. A name that
// has a dot keeps its own; one that has none gets the prefix.
std::string fitted(std::string id) {
    id.resize(std::min(id.size(), kMaxLength));
    if (id.front() == '.') id.front() = '-';
    if (id.back() == '.') id.back() = '-';
    if (hasDot(id)) return id;
    return (std::string(kPrefix) + id).substr(0, kMaxLength);
}

} // namespace

std::string DesktopAppIdentity::fromDesktopID(std::string_view desktopID) {
    if (desktopID.size() > kDesktopSuffix.size() &&
        desktopID.substr(desktopID.size() - kDesktopSuffix.size()) == kDesktopSuffix) {
        desktopID.remove_suffix(kDesktopSuffix.size());
    }
    if (desktopID.empty()) return {};
    if (const auto known = wellKnown(desktopID); !known.empty()) return std::string(known);
    return fitted(sanitized(desktopID));
}

std::string DesktopAppIdentity::fromWindowClass(std::string_view windowClass) {
    if (windowClass.empty()) return {};
    if (const auto known = wellKnown(windowClass); !known.empty()) return std::string(known);
    return fitted(std::string(kPrefix) + sanitized(lowercased(windowClass)));
}

std::vector<std::string> DesktopAppIdentity::desktopIDs(std::string_view bundleID) {
    std::vector<std::string> ids;
    if (bundleID.empty()) return ids;
    if (bundleID.substr(0, kPrefix.size()) == kPrefix) {
        ids.emplace_back(bundleID.substr(kPrefix.size()));
        return ids;
    }
    ids.emplace_back(bundleID);
    for (const auto& [linuxName, id] : kWellKnown) {
        if (id == bundleID && std::find(ids.begin(), ids.end(), linuxName) == ids.end()) ids.emplace_back(linuxName);
    }
    return ids;
}

} // namespace orvane::linux_platform
