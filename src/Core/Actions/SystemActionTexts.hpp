#pragma once

#include <optional>
#include <string>

// The sentences that the live status and the built-in Actions share: what this computer lacks.
namespace orvane::texts {

// Linux has no runner for named shortcuts, and a pack-supplied name must never choose a program to run.
inline constexpr const char* noShortcuts = "Shortcuts isn't available";
inline constexpr const char* noColorScheme = "Dark Mode isn't on this computer";
inline constexpr const char* noNightLight = "Night Light isn't available on this computer";
inline constexpr const char* worksInFileManagers = "Works in file manager windows";
inline constexpr const char* noDesktopIcons = "This desktop can't hide its icons";
inline constexpr const char* noScreenshotTool = "Screenshot isn't on this computer";

// The reason of a built-in Action whose feature no common Linux desktop has; nothing for the others.
inline std::optional<std::string> notOnThisComputer(const std::string& id) {
    if (id == "dockAutohide") return "Panel hiding isn't on this computer";
    if (id == "trueTone") return "True Tone isn't available on this display";
    if (id == "missionControl") return "Overview isn't on this computer";
    if (id == "appExpose") return "App Windows isn't on this computer";
    if (id == "notificationCenter") return "Notification List isn't on this computer";
    return std::nullopt;
}

} // namespace orvane::texts
