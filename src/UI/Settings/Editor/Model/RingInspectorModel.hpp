#pragma once

#include "Core/Store/KnobsFile.hpp"
#include "Platform/ConfirmationAlert.hpp"
#include "UI/Settings/Editor/Model/RingEditorController.hpp"
#include "UI/Settings/Model/AppChooser.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// The rules of the Ring inspector, which edits the selected stored Ring as a whole. Every change goes through the
// controller's `edit` at once; the inspector keeps no copy of the Ring.
struct RingInspectorModel {
    // One option of the pinned centre Knob's picker; the empty ID pins nothing.
    struct CenterOption {
        std::string id;
        std::string title;
        bool operator==(const CenterOption&) const = default;
    };

    // "Ring Details", or "Center Hub Pin" with its detail while the hub is selected.
    static std::string heading(bool centerSelected);
    static std::optional<std::string> headingDetail(bool centerSelected);
    // "None (neutral cancel)", the catalog Knobs in catalog order, then the Custom Knobs in stored order.
    static std::vector<CenterOption> centerOptions(const KnobsFile& knobs);
    static std::string appsNote(const std::vector<std::string>& apps);

    // The name as typed: trimmed, then 1–40 characters, else the sentence shown under the field.
    static std::optional<std::string> commitName(RingEditorController& editor, const std::string& typed);
    static void setEnabled(RingEditorController& editor, bool on);
    static void setCenter(RingEditorController& editor, const std::string& knobID);
    static void removeApp(RingEditorController& editor, const std::string& bundleID);
    // Asks the chooser for an app and appends it, unless the Ring has it already.
    static void assignApp(RingEditorController& editor, AppChooser& chooser);
    // Behind their confirmations: the shipped Everyday Ring back, or the custom Ring gone. An answer that comes
    // after the editor has gone, or once another Ring is on screen, does nothing.
    static void askReset(const std::shared_ptr<RingEditorController>& editor, ConfirmationAlert& alerts);
    static void askDelete(const std::shared_ptr<RingEditorController>& editor, ConfirmationAlert& alerts);
};

} // namespace orvane
