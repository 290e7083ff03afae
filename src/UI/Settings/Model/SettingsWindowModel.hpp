#pragma once

#include "Core/Store/RingsFile.hpp"
#include "UI/Settings/Model/SettingsNavigation.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// What the settings window's frame shows around the workspace: its title and the banners above it.
struct SettingsWindowModel {
    // One banner above the workspace: a symbol, a message and a button at its end.
    struct Banner {
        enum class Kind { recovery, accessibility };
        Kind kind;
        std::string text;
        std::string symbol;
        std::string actionTitle;
        bool prominent = false;

        friend bool operator==(const Banner&, const Banner&) = default;
    };

    // A pane's title, as the sidebar and the window title show it; the Rings workspace is called "Rings".
    static std::string_view paneTitle(SettingsWorkspace workspace);
    // "Orvane — " and the pane's title, or the open Ring's name ("Rings" when no stored Ring has its identifier).
    static std::string title(const SettingsNavigation& nav, const RingsFile& rings);
    // One banner per recovery note in order, then the Accessibility one while the permission is missing; none at
    // all leaves no banner area.
    static std::vector<Banner> banners(const std::vector<std::string>& recovery, bool accessibilityTrusted);
};

} // namespace orvane
