#pragma once

#include "Core/Shell/RawNameTable.hpp"

#include <array>
#include <optional>
#include <string_view>

namespace orvane {

// The panes of the settings window, by the names the launch argument and the navigation use.
enum class SettingsWorkspace { rings, appearance, triggers, edgeSliders, permissions, general };

inline constexpr std::array<std::pair<SettingsWorkspace, std::string_view>, 6> kSettingsWorkspaceNames{{
    {SettingsWorkspace::rings, "rings"},
    {SettingsWorkspace::appearance, "appearance"},
    {SettingsWorkspace::triggers, "triggers"},
    {SettingsWorkspace::edgeSliders, "edgeSliders"},
    {SettingsWorkspace::permissions, "permissions"},
    {SettingsWorkspace::general, "general"},
}};

inline std::string_view rawValue(SettingsWorkspace workspace) { return rawNameIn(kSettingsWorkspaceNames, workspace); }

// Exactly one of the names above, else none.
inline std::optional<SettingsWorkspace> settingsWorkspaceFromRaw(std::string_view raw) {
    return fromRawNameIn(kSettingsWorkspaceNames, raw);
}

} // namespace orvane
