#pragma once

#include "Base/Support/Uuid.hpp"
#include "Core/Store/OrvaneSettings.hpp"
#include "Core/Store/RingStore.hpp"
#include "UI/Settings/Model/SettingsNavigation.hpp"

#include <optional>
#include <string>
#include <vector>

namespace orvane {

// The settings sidebar's list: the Everyday Ring, the App Ring presets, the custom Rings with "Add Ring", and the
// settings panes, each under its heading; and what "Add Ring" does.
struct SettingsSidebarModel {
    struct Item {
        SettingsDestination destination;
        std::string title;
        std::string symbol;
        // None: the item has nothing to switch on or off (a pane). Off dims the item and shows "Off".
        std::optional<bool> isOn;
        // An item that is on shows a green dot.
        bool showActiveDot = false;

        // "On", "Off", or nothing for an item without a switch.
        std::string accessibilityValue() const;
        friend bool operator==(const Item&, const Item&) = default;
    };
    struct Section {
        std::string heading;
        std::vector<Item> items;
        // The custom Rings end with the "Add Ring" row.
        bool endsWithAddRing = false;
    };

    static std::vector<Section> sections(const RingsFile& rings, const OrvaneSettings& settings);

    // Whether "Add Ring" may be clicked: the Rings file has room for one more custom Ring.
    static bool canAddRing(const RingsFile& rings);
    // Adds a blank custom Ring named "Custom Ring" (numbered when the name is taken), commits it as every Ring
    // edit is committed and opens it. A Rings file the store refuses changes nothing. Returns the new Ring's
    // identifier.
    static std::optional<std::string> addCustomRing(RingStore& store, UuidSource& uuids, SettingsNavigation& nav);
};

} // namespace orvane
