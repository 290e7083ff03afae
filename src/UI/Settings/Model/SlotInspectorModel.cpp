/*
 * Describes the selected slice for the inspector and turns its edits into commits on the open
 * Ring. Simple edits go straight to the commit; placing a slice or replacing a child is first
 * tried on a copy, so a build error can be returned as text. Moves and child removal also update
 * the navigation, so the selection follows the edit.
 */
#include "UI/Settings/Model/SlotInspectorModel.hpp"

namespace orvane {

std::vector<SlotInspectorModel::Tool> SlotInspectorModel::tools(const SliceDefinition& slice) {
    using Kind = Tool::Kind;
    // The last flag of the clear tool depends on the slice: it is true only when there is
    // something to clear.
    return {
        {Kind::moveCounterclockwise, "arrow.counterclockwise", "Move counterclockwise (⌥←)", "Move counterclockwise"},
        {Kind::moveClockwise, "arrow.clockwise", "Move clockwise (⌥→)", "Move clockwise"},
        {Kind::clear, "trash", "Clear this direction", "Clear slice", true, !slice.isEmpty()},
    };
}

SlotInspectorModel::Summary SlotInspectorModel::summary(const SliceDefinition& slice) {
    if (slice.isEmpty()) return {"Empty", "Empty"};
    std::string kind = "Action";
    if (slice.content.asKnob()) kind = "Knob";
    if (const auto* children = slice.content.asGroup()) kind = "Group of " + std::to_string(children->size());
    // The checks run in order and a later match overwrites an earlier one, so Smart Group wins
    // over the others.
    if (slice.content.asSmart()) kind = "Smart Group";
    return {slice.title, kind};
}

void SlotInspectorModel::move(int slot, bool clockwise) {
    int target = slot;
    const auto outcome = commit_.change([&](RingDefinition& ring) {
        const int count = static_cast<int>(ring.slots.size());
        if (slot < 0 || slot >= count) return;
        // Adding 7 modulo 8 steps back by one without a negative remainder: from slot 0
        // counterclockwise, (0 + 7) % 8 is 7; from slot 7 clockwise, (7 + 1) % 8 is 0.
        target = (slot + (clockwise ? 1 : 7)) % 8;
        ring.swapSlots(slot, target);
    });
    // The edit may have set `target` before the commit was refused, so the selection goes back to
    // the original slot.
    if (!outcome.hadRing || outcome.problem) target = slot;
    navigation_.setSlot(target);
    if (tick_) tick_();
}

void SlotInspectorModel::clear(int slot) {
    commit_.change([&](RingDefinition& ring) { ring.clearSlot(slot); });
}

std::optional<std::string> SlotInspectorModel::tryThenSave(RingDefinition tried,
                                                           const std::function<void(RingDefinition&)>& edit) {
    // The edit runs here on the private copy and again inside the commit, so it must give the same
    // result when repeated.
    edit(tried);
    if (const auto error = commit_.buildError(tried, commit_.knobs()); !error.empty()) return "Not saved yet: " + error;
    // A refusal of the commit itself shows in the editor's banner, not under the slice's fields.
    commit_.change(edit);
    return std::nullopt;
}

std::optional<std::string> SlotInspectorModel::place(const RingDefinition& shown, int slot,
                                                     const SliceDefinition& slice) {
    return tryThenSave(shown, [&](RingDefinition& ring) { ring.place(slice, slot); });
}

std::optional<std::string> SlotInspectorModel::replaceChild(const RingDefinition& shown, int slot, int child,
                                                            const SliceDefinition& slice) {
    return tryThenSave(shown, [&](RingDefinition& ring) { ring.replaceChild(child, slot, slice); });
}

void SlotInspectorModel::addChild(int slot, const SliceDefinition& child) {
    commit_.change([&](RingDefinition& ring) { ring.addChild(child, slot); });
}

void SlotInspectorModel::removeChild(int slot, int child) {
    // Deselects before the removal, so the selection does not name an index that is about to
    // vanish or shift.
    navigation_.setChild(std::nullopt);
    commit_.change([&](RingDefinition& ring) { ring.removeChild(child, slot); });
}

void SlotInspectorModel::moveChild(int slot, int child, int offset) {
    const auto outcome = commit_.change([&](RingDefinition& ring) { ring.moveChild(child, offset, slot); });
    if (outcome.hadRing) navigation_.setChild(child + offset);
}

} // namespace orvane
