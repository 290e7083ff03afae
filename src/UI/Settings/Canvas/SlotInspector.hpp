#pragma once

#include "Core/Store/RingDefinition.hpp"
#include "UI/Settings/Model/SlotInspectorModel.hpp"

#include <QWidget>

#include <functional>

namespace orvane {

// The inspector of one sector of a stored Ring: back to the Ring, the direction's name, move either way round
// (also Alt+← and Alt+→ anywhere in the window) and clear; below, what the sector holds and, for a Group, its
// children. Built for the Ring as it stood and the sector; its owner builds it anew when either changes.
class SlotInspector final : public QWidget {
public:
    SlotInspector(const RingDefinition& ring, int slot, SlotInspectorModel& model, std::function<void()> back,
                  QWidget* parent = nullptr);
};

} // namespace orvane
