#include "UI/Settings/Model/RingEditorSelection.hpp"

namespace orvane {

void RingEditorSelection::selectSlot(int slot) {
    navigation_.setCenterSelected(false);
    navigation_.setSlot(slot);
    tick();
}

void RingEditorSelection::selectChild(int child) {
    navigation_.setChild(child);
    tick();
}

void RingEditorSelection::selectCenter() {
    navigation_.setSlot(std::nullopt);
    navigation_.setCenterSelected(true);
    tick();
}

void RingEditorSelection::clearSelection() {
    navigation_.setSlot(std::nullopt);
    navigation_.setCenterSelected(false);
}

void RingEditorSelection::swapSlots(int from, int to) {
    // The refusal shows in the editor's banner; the target is selected all the same.
    commit_.change([&](RingDefinition& ring) { ring.swapSlots(from, to); });
    navigation_.setSlot(to);
    tick();
}

} // namespace orvane
