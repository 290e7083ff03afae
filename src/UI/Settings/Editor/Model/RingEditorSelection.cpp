#include "UI/Settings/Editor/Model/RingEditorSelection.hpp"

namespace orvane {

void RingEditorSelection::selectSlot(int slot) {
    editor_.navigation().setCenterSelected(false);
    editor_.navigation().setSlot(slot);
    tick();
}

void RingEditorSelection::selectChild(int child) {
    editor_.navigation().setChild(child);
    tick();
}

void RingEditorSelection::selectCenter() {
    editor_.navigation().setSlot(std::nullopt);
    editor_.navigation().setCenterSelected(true);
    tick();
}

void RingEditorSelection::swapSlots(int from, int to) {
    // A refusal shows in the editor's banner; the target is selected all the same.
    editor_.edit([&](RingDefinition& ring) { ring.swapSlots(from, to); });
    editor_.navigation().setSlot(to);
    tick();
}

} // namespace orvane
