/*
 * Maps each app family to its stored name, its title and the app identifiers it claims, and
 * decides whether an app belongs to it. covers() looks in the family's fixed set first and then,
 * for code alone, tries a prefix.
 */
#include "Core/Ring/AppRingFamily.hpp"

namespace orvane {
namespace {

// The closing dot keeps the match to a whole name part: "com.jetbrains.clion" matches,
// "com.jetbrainsx.clion" does not.
constexpr std::string_view kJetBrainsPrefix = "com.jetbrains.";

} // namespace

// AppRingSettings writes these names to JSON and AppRingChoice reuses them as its own, so renaming
// one makes settings that were stored with it fail to decode.
std::string_view rawValue(AppRingFamily value) {
    switch (value) {
    case AppRingFamily::browser: return "browser";
    case AppRingFamily::media: return "media";
    case AppRingFamily::design: return "design";
    case AppRingFamily::code: return "code";
    }
    return {};
}

std::optional<AppRingFamily> appRingFamilyFromRaw(std::string_view raw) {
    return enumFromRaw<AppRingFamily>(raw);
}

std::string_view title(AppRingFamily value) {
    switch (value) {
    case AppRingFamily::browser: return "Browser";
    case AppRingFamily::media: return "Media";
    case AppRingFamily::design: return "Design";
    case AppRingFamily::code: return "Code & Docs";
    }
    return {};
}

// The first call builds all four sets, whichever family is asked for, and the references stay good
// until the program exits. std::less<> lets covers() search with a string_view without making a
// std::string.
const std::set<std::string, std::less<>>& bundleIDs(AppRingFamily value) {
    static const std::set<std::string, std::less<>> browser{
        "com.apple.Safari",         "com.apple.SafariTechnologyPreview",
        "com.google.Chrome",        "com.google.Chrome.beta",
        "com.google.Chrome.canary", "org.chromium.Chromium",
        "com.brave.Browser",        "com.microsoft.edgemac",
        "org.mozilla.firefox",      "org.mozilla.firefoxdeveloperedition",
        "company.thebrowser.Browser", "com.operasoftware.Opera",
        "com.vivaldi.Vivaldi",      "app.zen-browser.zen",
        "com.kagi.kagimacOS",       "org.gnome.Epiphany"};
    static const std::set<std::string, std::less<>> media{
        "com.apple.Music", "com.spotify.client", "org.videolan.vlc",         "com.colliderli.iina",
        "com.apple.TV",    "com.apple.podcasts", "com.apple.QuickTimePlayerX"};
    static const std::set<std::string, std::less<>> design{
        "com.figma.Desktop",          "com.bohemiancoding.sketch3",      "com.adobe.Photoshop",
        "com.adobe.illustrator",      "com.pixelmatorteam.pixelmator.x", "com.seriflabs.affinitydesigner2",
        "com.seriflabs.affinityphoto2", "com.seriflabs.affinitypublisher2", "com.canva.CanvaDesktop"};
    static const std::set<std::string, std::less<>> code{
        "com.apple.dt.Xcode",     "com.microsoft.VSCode",      "com.microsoft.VSCodeInsiders",
        "com.todesktop.230313mzl4w4u92", "dev.zed.Zed",        "com.sublimetext.4",
        "com.panic.Nova",         "com.google.antigravity",    "com.google.antigravity-ide",
        "com.apple.TextEdit",     "com.apple.iWork.Pages",     "com.microsoft.Word",
        "md.obsidian",            "notion.id",                 "com.apple.Notes"};
    switch (value) {
    case AppRingFamily::browser: return browser;
    case AppRingFamily::media: return media;
    case AppRingFamily::design: return design;
    case AppRingFamily::code: return code;
    }
    // Only a value outside the enum gets here; the reference returned must still refer to some
    // set.
    return browser;
}

bool covers(AppRingFamily value, std::string_view bundleID) {
    if (bundleIDs(value).contains(bundleID)) return true;
    return value == AppRingFamily::code && bundleID.starts_with(kJetBrainsPrefix);
}

} // namespace orvane
