#pragma once

#include "UI/Settings/Editor/Model/RingEditorController.hpp"

#include <functional>

namespace orvane {

// The Ring editor's selection steps, called by the canvas and the slot inspector: a sector, a child of the open
// Group or the hub is selected with one detent tick; clearing ticks not; a swap of two sectors is committed and
// selects the target whether or not the commit was taken. Works on the navigation and, for a swap, through the
// editor's commit path only. Main thread only.
class RingEditorSelection {
public:
    RingEditorSelection(RingEditorController& editor, std::function<void()> tick)
        : editor_(editor), tick_(std::move(tick)) {}

    void selectSlot(int slot);
    void selectChild(int child);
    void selectCenter();
    void clearSelection() { editor_.clearSelection(); }
    // Exchanges the two sectors whole when both are slots of the Ring and differ, and commits the Ring either way.
    void swapSlots(int from, int to);

private:
    void tick() const {
        if (tick_) tick_();
    }

    RingEditorController& editor_;
    std::function<void()> tick_;
};

} // namespace orvane
