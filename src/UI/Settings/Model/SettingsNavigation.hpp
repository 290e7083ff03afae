#pragma once

#include "Base/Support/Observable.hpp"
#include "UI/Settings/Model/SettingsDestination.hpp"

#include <optional>

namespace orvane {

// The settings window's one selection: the workspace shown and, inside the Ring editor, the open Ring, its
// selected slot, Group child and hub. Made once for the life of the program, so the window reopens where the user
// left it. Each field tells its own observers of real changes only, and each writer keeps the selection whole:
// another Ring clears the slot, child and hub; another slot clears the child. A pane keeps the Ring and its
// selection, so going back to the Rings workspace shows them again. Main thread only.
class SettingsNavigation {
public:
    const Observable<SettingsWorkspace>& workspace() const { return workspace_; }
    const Observable<EditorRingID>& ring() const { return ring_; }
    const Observable<std::optional<int>>& slot() const { return slot_; }
    const Observable<std::optional<int>>& child() const { return child_; }
    const Observable<bool>& centerSelected() const { return centerSelected_; }

    void setWorkspace(SettingsWorkspace workspace) { workspace_.set(workspace); }
    void setRing(EditorRingID ring);
    void setSlot(std::optional<int> slot);
    void setChild(std::optional<int> child) { child_.set(child); }
    void setCenterSelected(bool selected) { centerSelected_.set(selected); }

    // A pane, or the Rings workspace with the open Ring.
    SettingsDestination destination() const;
    // A pane keeps the Ring and its selection; a Ring is opened first (with its rule), then the Rings workspace.
    void setDestination(const SettingsDestination& destination);

private:
    Observable<SettingsWorkspace> workspace_{SettingsWorkspace::rings};
    Observable<EditorRingID> ring_{EditorRingID::everyday()};
    Observable<std::optional<int>> slot_;
    Observable<std::optional<int>> child_;
    Observable<bool> centerSelected_{false};
};

} // namespace orvane
