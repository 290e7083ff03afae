#pragma once

#include "Core/App/AppState.hpp"
#include "Core/Ring/AppRingChoice.hpp"
#include "Core/Ring/AppRingFamily.hpp"
#include "Platform/Workspace.hpp"
#include "UI/Settings/Editor/Model/RingEditorController.hpp"
#include "UI/Settings/Model/AppChooser.hpp"

#include <string>
#include <utility>
#include <vector>

namespace orvane {

// The rules of an App Ring preset's inspector: which of the family's apps are installed, the per-app overrides
// (stored in the settings' App Ring record) and the copy that turns the preset into an editable custom Ring.
struct PresetInspectorModel {
    // One choice of a picker: its value and what the user reads.
    struct Option {
        std::string value;
        std::string title;
        bool operator==(const Option&) const = default;
    };
    // One per-app override, as listed.
    struct Override {
        std::string bundleID;
        std::string name;
        AppRingChoice choice;
        bool operator==(const Override&) const = default;
    };

    static constexpr const char* detail =
        "Off until you turn it on. Holding the trigger over a covered app opens it first; Tab switches to Everyday.";

    // "Code & Docs App Ring".
    static std::string heading(AppRingFamily family);
    // The family's apps the workspace can find, in identifier order.
    static std::vector<std::string> installed(AppRingFamily family, const Workspace* workspace);
    // "Detected: " and their names, or "None of its apps are installed."
    static std::string detectedLine(AppRingFamily family, const Workspace* workspace);
    // The overrides in identifier order (not by name).
    static std::vector<Override> overrides(const AppRingSettings& settings, const Workspace* workspace);
    // The "For" picker: sharing the trigger (empty value), then each installed app of the family.
    static std::vector<Option> copyTargets(AppRingFamily family, const Workspace* workspace);

    static void setOverride(AppState& state, const std::string& bundleID, AppRingChoice choice);
    static void removeOverride(AppState& state, const std::string& bundleID);
    // Asks for an app and sets its override to the first family that covers it, else Everyday.
    static void addOverride(AppState& state, AppChooser& chooser);
    // The name and apps of the copy for `assignTo` (a bundle identifier, or empty to share the trigger).
    static std::pair<std::string, std::vector<std::string>> copyOf(AppRingFamily family, const std::string& assignTo,
                                                                   const Workspace* workspace);
};

} // namespace orvane
