/*
 * Derives the window's title from the navigation and the Rings file, and its banners from the
 * recovery notes and the Accessibility state. It holds no state, so the caller asks again when an
 * input changes.
 */
#include "UI/Settings/Model/SettingsWindowModel.hpp"

namespace orvane {

std::string_view SettingsWindowModel::paneTitle(SettingsWorkspace workspace) {
    switch (workspace) {
    case SettingsWorkspace::rings: return "Rings";
    case SettingsWorkspace::appearance: return "Appearance";
    case SettingsWorkspace::triggers: return "Triggers & Feel";
    case SettingsWorkspace::edgeSliders: return "Edge Sliders";
    case SettingsWorkspace::permissions: return "Permissions";
    case SettingsWorkspace::general: return "General";
    }
    return {};
}

std::string SettingsWindowModel::title(const SettingsNavigation& nav, const RingsFile& rings) {
    const std::string prefix = "Orvane \u2014 ";
    const SettingsWorkspace workspace = nav.workspace().get();
    if (workspace != SettingsWorkspace::rings) return prefix + std::string(paneTitle(workspace));
    const EditorRingID& ring = nav.ring().get();
    // Presets are named by their family and need no lookup. The dereference below relies on an
    // identifier without a family having a stored one.
    if (const AppRingFamily* family = ring.presetFamily()) return prefix + std::string(orvane::title(*family));
    const auto definition = rings.ring(*ring.storedID());
    // The selection can name a Ring the file does not hold; the title then falls back to "Rings".
    return prefix + (definition ? definition->name : std::string(paneTitle(SettingsWorkspace::rings)));
}

std::vector<SettingsWindowModel::Banner> SettingsWindowModel::banners(const std::vector<std::string>& recovery,
                                                                     bool accessibilityTrusted) {
    std::vector<Banner> banners;
    for (const auto& note : recovery) {
        banners.push_back({Banner::Kind::recovery, note, "lifepreserver.fill", "Dismiss", false});
    }
    // Added after the notes, so it stands last, and it is the one banner marked prominent.
    if (!accessibilityTrusted) {
        banners.push_back({Banner::Kind::accessibility,
                           "Orvane needs Accessibility to listen for your trigger and send controls.",
                           "hand.raised.fill", "Permissions\u2026", true});
    }
    return banners;
}

} // namespace orvane
