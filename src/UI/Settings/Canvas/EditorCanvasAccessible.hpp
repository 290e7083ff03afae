#pragma once

#include <QAccessibleWidget>

#include <map>

namespace orvane {

class EditorCanvas;

// What assistive technology sees of the editor canvas: one button per plate, the hub and each orb, with its label,
// hint, place on screen and actions (press; on an editable Ring the plates also move either way round).
class EditorCanvasAccessible final : public QAccessibleWidget {
public:
    explicit EditorCanvasAccessible(EditorCanvas* canvas);
    ~EditorCanvasAccessible() override;

    // Lets Qt make this interface for every canvas; once per program.
    static void install();

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    EditorCanvas* canvas() const;

private:
    mutable std::map<int, QAccessible::Id> items_;
};

} // namespace orvane
