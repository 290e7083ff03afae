#include "UI/Settings/Editor/Model/SlotInspectorModel.hpp"

#include "Core/Ring/KeyChord.hpp"

namespace orvane {

std::vector<SlotInspectorModel::Tool> SlotInspectorModel::tools(const SliceDefinition& slice) {
    using Kind = Tool::Kind;
    const auto nudge = [](std::uint16_t arrow) {
        return KeyChord{arrow, KeyChord::Modifiers::option}.displayText(nullptr);
    };
    return {
        {Kind::moveCounterclockwise, "arrow.counterclockwise", "Move counterclockwise (" + nudge(123) + ")",
         "Move counterclockwise"},
        {Kind::moveClockwise, "arrow.clockwise", "Move clockwise (" + nudge(124) + ")", "Move clockwise"},
        {Kind::clear, "trash", "Clear this direction", "Clear slice", true, !slice.isEmpty()},
    };
}

void SlotInspectorModel::move(int slot, bool clockwise) {
    int target = slot;
    if (editor_.definition()) {
        const auto problem = editor_.edit([&](RingDefinition& ring) {
            const int count = static_cast<int>(ring.slots.size());
            if (slot < 0 || slot >= count) return;
            target = (slot + (clockwise ? 1 : 7)) % 8;
            ring.swapSlots(slot, target);
        });
        if (problem) target = slot;
    }
    editor_.navigation().setSlot(target);
    if (tick_) tick_();
}

void SlotInspectorModel::clear(int slot) {
    editor_.edit([&](RingDefinition& ring) { ring.clearSlot(slot); });
}

std::optional<std::string> SlotInspectorModel::tryThenSave(RingDefinition tried,
                                                           const std::function<void(RingDefinition&)>& edit) {
    edit(tried);
    const auto error = RingEditorController::buildError(tried, editor_.store().knobs());
    if (!error.empty()) return "Not saved yet: " + error;
    // A refusal of the commit itself shows in the editor's banner, not under the slice's fields.
    editor_.edit(edit);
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
    editor_.edit([&](RingDefinition& ring) { ring.addChild(child, slot); });
}

void SlotInspectorModel::removeChild(int slot, int child) {
    editor_.navigation().setChild(std::nullopt);
    editor_.edit([&](RingDefinition& ring) { ring.removeChild(child, slot); });
}

void SlotInspectorModel::moveChild(int slot, int child, int offset) {
    if (!editor_.definition()) return;
    editor_.edit([&](RingDefinition& ring) { ring.moveChild(child, offset, slot); });
    editor_.navigation().setChild(child + offset);
}

} // namespace orvane
