#pragma once

#include "Core/App/RingOpening.hpp"
#include "Core/Ring/Ring.hpp"
#include "Core/Store/RingDefinition.hpp"
#include "Platform/Workspace.hpp"
#include "UI/Settings/Model/EditorRingID.hpp"

#include <optional>
#include <string>

namespace orvane {

// The texts of the Ring editor's header: the title, and the one line under it that says when the Ring opens.
struct RingEditorHeaderModel {
    // The shown Ring's name, or "Rings" when none can be shown.
    static std::string title(const std::optional<Ring>& shown);
    // When the selected Ring opens: over its family's apps for a preset, with the trigger key as it opens the Ring
    // here for Everyday, and for a custom Ring whether it is off, shares the trigger or belongs to apps (named as
    // installed).
    static std::string subtitle(const EditorRingID& ring, const std::optional<RingDefinition>& definition,
                                const RingOpening& opening, const Workspace* workspace);
    // The accessibility label of a preset's switch: "Enable Media App Ring".
    static std::string presetSwitchLabel(AppRingFamily family);
};

} // namespace orvane
