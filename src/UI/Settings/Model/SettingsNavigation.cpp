/*
 * Keeps the selection's parts consistent as they change and turns them into one destination and
 * back.
 */
#include "UI/Settings/Model/SettingsNavigation.hpp"

namespace orvane {

void SettingsNavigation::setRing(EditorRingID ring) {
    // Opening the Ring that is already open stops here and keeps its slot, child and hub.
    if (!ring_.set(std::move(ring))) return;
    setSlot(std::nullopt);
    setChild(std::nullopt);
    setCenterSelected(false);
}

void SettingsNavigation::setSlot(std::optional<int> slot) {
    if (slot_.set(slot)) setChild(std::nullopt);
}

SettingsDestination SettingsNavigation::destination() const {
    if (workspace_.get() != SettingsWorkspace::rings) return SettingsDestination::pane(workspace_.get());
    return SettingsDestination::ring(ring_.get());
}

void SettingsNavigation::setDestination(const SettingsDestination& destination) {
    if (const auto* workspace = destination.workspace()) {
        setWorkspace(*workspace);
        return;
    }
    // The Ring goes first, so observers of the workspace already find the new Ring.
    setRing(*destination.ringID());
    setWorkspace(SettingsWorkspace::rings);
}

} // namespace orvane
