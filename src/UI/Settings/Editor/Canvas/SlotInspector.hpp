#pragma once

#include "Base/Support/Signal.hpp"
#include "UI/Settings/Editor/Model/RingEditorController.hpp"
#include "UI/Settings/Editor/Model/SlotInspectorModel.hpp"
#include "UI/Settings/Kit/KitDetent.hpp"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace orvane {

class GroupChildrenEditor;
class SliceEditor;

// The inspector of one sector of the selected stored Ring: back to the Ring, the direction's name, move either way
// round (also Alt+← and Alt+→ anywhere in the window) and clear; below, what the sector holds and, for a Group, its
// children, each edited in place and committed at once. Follows the store: a changed slice shows in the same editor,
// so a field being typed in keeps the keyboard; another slice identifier gets a fresh editor.
class SlotInspector final : public QWidget {
public:
    SlotInspector(RingEditorController& editor, int slot, SlotInspectorModel& model, std::function<void()> back,
                  const Platform* platform, KitDetent detent, QWidget* parent = nullptr);

    SliceEditor* sliceEditor() const { return sliceEditor_; }
    // The Group's children; nullptr unless the sector holds a Group.
    GroupChildrenEditor* childrenEditor() const { return children_; }

private:
    void showSlice();
    void showChildren(const SliceDefinition& slice);

    RingEditorController& editor_;
    int slot_;
    SlotInspectorModel& model_;
    QVBoxLayout* column_;
    const Platform* platform_;
    KitDetent detent_;
    std::vector<QWidget*> tools_;
    // The stored Ring as last shown: changes are tried on it before they are stored.
    std::optional<RingDefinition> ring_;
    SliceEditor* sliceEditor_ = nullptr;
    QWidget* childrenDivider_ = nullptr;
    GroupChildrenEditor* children_ = nullptr;
    std::vector<Connection> watches_;
};

} // namespace orvane
