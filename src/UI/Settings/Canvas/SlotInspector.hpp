#pragma once

#include "Core/Support/Signal.hpp"
#include "UI/Settings/Editor/Model/RingEditorController.hpp"
#include "UI/Settings/Editor/Model/SlotInspectorModel.hpp"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace orvane {

// The inspector of one sector of the selected stored Ring: back to the Ring, the direction's name, move either way
// round (also Alt+← and Alt+→ anywhere in the window) and clear; below, what the sector holds and, for a Group, its
// children. Shows the sector's slice anew whenever the stored one changes.
class SlotInspector final : public QWidget {
public:
    SlotInspector(RingEditorController& editor, int slot, SlotInspectorModel& model, std::function<void()> back,
                  QWidget* parent = nullptr);

private:
    void showSlice();

    RingEditorController& editor_;
    int slot_;
    SlotInspectorModel& model_;
    QVBoxLayout* column_;
    std::vector<QWidget*> tools_;
    QWidget* content_ = nullptr;
    std::optional<SliceDefinition> shown_;
    Connection watch_;
};

} // namespace orvane
