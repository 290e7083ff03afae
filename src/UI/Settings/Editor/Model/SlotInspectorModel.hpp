#pragma once

#include "Core/Store/SliceDefinition.hpp"
#include "UI/Settings/Editor/Model/RingEditorController.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// The rules of the inspector of one sector: its toolbar (move either way round the Ring, clear), and what the
// slice editor and the Group children editor it hosts do with their changes. Every change is committed at once;
// a slice that would not build is refused with "Not saved yet: " and the reason before anything is stored.
// Main thread only.
class SlotInspectorModel {
public:
    struct Tool {
        enum class Kind { moveCounterclockwise, moveClockwise, clear };
        Kind kind;
        std::string symbol;
        std::string help;
        std::string label;
        bool destructive = false;
        bool enabled = true;
    };
    // The toolbar's buttons for a sector holding `slice`, in order.
    static std::vector<Tool> tools(const SliceDefinition& slice);

    SlotInspectorModel(RingEditorController& editor, std::function<void()> tick)
        : editor_(editor), tick_(std::move(tick)) {}

    // Moves the whole sector (a Group with its children) to the neighbouring direction and selects it there; a
    // refused commit leaves the selection where it was. Ticks either way.
    void move(int slot, bool clockwise);
    // Turns the sector into an empty slice with a fresh identifier; the selection stays.
    void clear(int slot);

    // The slice editor's change of the sector, tried on `shown` (the Ring as the inspector was given it) first.
    std::optional<std::string> place(const RingDefinition& shown, int slot, const SliceDefinition& slice);
    // The children editor's callbacks for the Group in `slot`.
    std::optional<std::string> replaceChild(const RingDefinition& shown, int slot, int child,
                                            const SliceDefinition& slice);
    void addChild(int slot, const SliceDefinition& child);
    void removeChild(int slot, int child);
    void moveChild(int slot, int child, int offset);
    std::optional<std::string> saveKnobs(KnobsFile knobs) { return editor_.saveKnobs(std::move(knobs)); }

private:
    std::optional<std::string> tryThenSave(RingDefinition tried, const std::function<void(RingDefinition&)>& edit);

    RingEditorController& editor_;
    std::function<void()> tick_;
};

} // namespace orvane
