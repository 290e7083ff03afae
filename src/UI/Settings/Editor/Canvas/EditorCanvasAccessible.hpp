#pragma once

#include "UI/Settings/Kit/DrawnItemsAccessible.hpp"

namespace orvane {

class EditorCanvas;

// What assistive technology sees of the editor canvas: one button per plate, the hub and each orb, with its label,
// hint, place on screen and actions (press; on an editable Ring the plates also move either way round).
class EditorCanvasAccessible final : public DrawnItemsAccessible {
public:
    explicit EditorCanvasAccessible(EditorCanvas* canvas);

    int childCount() const override;

    EditorCanvas* canvas() const;

protected:
    QAccessibleInterface* makeItem(int index) const override;
};

} // namespace orvane
