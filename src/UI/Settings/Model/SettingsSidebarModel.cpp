/*
 * Builds the sidebar's sections afresh from the Rings file and the settings, and carries out "Add
 * Ring". Nothing is cached, so a list goes stale once either input changes. Adding runs from a
 * copy of the stored Rings through the store to the navigation, in that order.
 */
#include "UI/Settings/Model/SettingsSidebarModel.hpp"

#include "UI/Settings/Model/SettingsWindowModel.hpp"

#include <exception>

namespace orvane {

namespace {

// The switch has no default, so a compiler can warn when a new family lacks a symbol; the empty
// string after it covers a value outside the enumeration.
const char* familySymbol(AppRingFamily family) {
    switch (family) {
    case AppRingFamily::browser: return "safari";
    case AppRingFamily::media: return "play.circle";
    case AppRingFamily::design: return "paintbrush.pointed";
    case AppRingFamily::code: return "chevron.left.forwardslash.chevron.right";
    }
    return "";
}

const char* paneSymbol(SettingsWorkspace workspace) {
    switch (workspace) {
    case SettingsWorkspace::rings: return "";
    case SettingsWorkspace::appearance: return "paintpalette";
    case SettingsWorkspace::triggers: return "hand.point.up.left";
    case SettingsWorkspace::edgeSliders: return "rectangle.lefthalf.inset.filled";
    case SettingsWorkspace::permissions: return "lock.shield";
    case SettingsWorkspace::general: return "gearshape";
    }
    return "";
}

} // namespace

// A pane has no switch and gives an empty string, which differs from "Off" for a Ring that is
// switched off.
std::string SettingsSidebarModel::Item::accessibilityValue() const {
    if (!isOn) return {};
    return *isOn ? "On" : "Off";
}

std::vector<SettingsSidebarModel::Section> SettingsSidebarModel::sections(const RingsFile& rings,
                                                                         const OrvaneSettings& settings) {
    std::vector<Section> sections;
    sections.push_back({"Rings",
                        {{SettingsDestination::ring(EditorRingID::everyday()), rings.everyday.name,
                          "circle.hexagongrid", true, false}},
                        false});

    Section appRings{"App Rings", {}, false};
    for (const AppRingFamily family : EnumCases<AppRingFamily>::values) {
        // A preset's on state comes from the settings' set of enabled families, while a custom
        // Ring carries its own flag in the Rings file.
        appRings.items.push_back({SettingsDestination::ring(EditorRingID::preset(family)), std::string(title(family)),
                                  familySymbol(family), settings.appRings.enabled.contains(family), true});
    }
    sections.push_back(std::move(appRings));

    Section custom{"Custom Rings", {}, true};
    for (const auto& ring : rings.custom) {
        // A Ring tied to no apps gets the grid symbol, one with at least one app the app badge.
        custom.items.push_back({SettingsDestination::ring(EditorRingID::stored(ring.id)), ring.name,
                                ring.apps.empty() ? "square.grid.2x2" : "app.badge", ring.enabled, true});
    }
    sections.push_back(std::move(custom));

    Section panes{"Settings", {}, false};
    // The panes appear in the order of this table, so reordering it reorders the sidebar.
    for (const auto& [workspace, raw] : kSettingsWorkspaceNames) {
        if (workspace == SettingsWorkspace::rings) continue; // reached through the Ring items
        panes.items.push_back({SettingsDestination::pane(workspace),
                               std::string(SettingsWindowModel::paneTitle(workspace)), paneSymbol(workspace),
                               std::nullopt, false});
    }
    sections.push_back(std::move(panes));
    return sections;
}

bool SettingsSidebarModel::canAddRing(const RingsFile& rings) {
    // Strictly less, because the count is taken before adding: at exactly the maximum there is no
    // room left.
    return rings.custom.size() < RingStore::maxCustomRings;
}

std::optional<std::string> SettingsSidebarModel::addCustomRing(RingStore& store, UuidSource& uuids,
                                                               SettingsNavigation& nav) {
    RingsFile rings = store.rings();
    // This is a copy of the new Ring, so its identifier stays usable after `rings` is moved into
    // the store.
    const RingDefinition added = rings.addCustomRing("Custom Ring", uuids);
    try {
        store.update(std::move(rings));
    } catch (const std::exception&) {
        // The row is disabled at the limit; any other refusal leaves everything as it was, without a word.
        return std::nullopt;
    }
    // Navigates only after the store has taken the Ring, so the selection never points at one that
    // was refused.
    nav.setDestination(SettingsDestination::ring(EditorRingID::stored(added.id)));
    return added.id;
}

} // namespace orvane
