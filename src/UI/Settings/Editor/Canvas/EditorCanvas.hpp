#pragma once

#include "Base/Support/Clock.hpp"
#include "Core/Ring/Ring.hpp"
#include "UI/Settings/Editor/Canvas/EditorCanvasPainter.hpp"
#include "UI/Settings/Model/EditorCanvasGeometry.hpp"
#include "UI/Settings/Model/EditorCanvasModel.hpp"
#include "UI/Settings/Model/EditorCanvasMotion.hpp"

#include <QImage>
#include <QRegion>
#include <QWidget>

#include <array>
#include <string>

#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace orvane {

// The Ring editor's stage: the teal backdrop and, scaled to the room, the editable picture of one Ring. It owns no
// Ring data: a click on a plate, an orb, the hub, the bare annulus or the stage, a plate dragged onto another and
// the move actions are handed to its owner, which keeps the selection and commits. Plates are dragged under the
// program's own type, and only a drag that started on this canvas is taken: text dropped from elsewhere, or a drop
// of that type forged by another program, never moves a sector. Keyboard: Tab enters and walks the plates, the hub
// and the orbs, the arrow keys go round the Ring, Space or Return selects, Esc clears.
class EditorCanvas final : public QWidget {
public:
    struct Actions {
        std::function<void(int)> select;
        std::function<void(int)> selectChild;
        std::function<void()> selectCenter;
        std::function<void()> clear;
        std::function<void(int, int)> swap;
    };

    EditorCanvas(Actions actions, std::shared_ptr<const Clock> clock, std::function<bool()> reduceMotion,
                 QWidget* parent = nullptr);
    ~EditorCanvas() override;

    void setRing(const Ring& ring, bool editable);
    void setSelection(std::optional<int> slot, std::optional<int> child, bool centerSelected);
    void setAccent(const Rgb& accent);
    // Whether a compositor runs, so the chip under a dragged plate may be see-through; asked as each drag starts.
    void setSeeThrough(std::function<bool()> seeThrough) { seeThrough_ = std::move(seeThrough); }

    const EditorCanvasModel& model() const { return model_; }
    // The canvas's scale now and its centre in the widget.
    double canvasScale() const { return motion_.canvasScale(); }
    QPointF canvasCenter() const { return stageRect().center(); }
    // The stage inside the widget, which leaves room for its shadow.
    QRectF stageRect() const;
    // The square the canvas covers in the widget: all that a change of the canvas draws again.
    QRectF canvasBounds() const;
    // Where a point of the widget falls on the canvas, and back.
    Point toCanvas(QPointF position) const;
    QPointF fromCanvas(Point offset) const;
    // An item's box in the widget: a plate (0–7), the hub or an orb (numbered as the painter numbers them).
    QRectF itemRect(int item) const;
    int itemCount() const { return EditorCanvasPainter::firstOrbItem + static_cast<int>(model_.orbs.size()); }
    std::optional<int> focusedItem() const { return focusedItem_; }
    // Does what a click on the item does.
    void activate(int item);
    // The move actions of a plate: a swap with its neighbour, on an editable Ring only.
    void moveSector(int slot, bool clockwise);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    EditorCanvasGeometry::Hit hitAt(QPointF position) const;
    std::optional<int> plateAt(QPointF position) const;
    bool isFocusable(int item) const;
    std::optional<int> stepFocus(std::optional<int> from, bool forward) const;
    void setHovered(std::optional<int> slot);
    void setDropTarget(std::optional<int> slot);
    void startDrag(int slot);
    // Whether `event` carries a plate this canvas is dragging right now, onto an editable Ring.
    bool takesDrop(const QDropEvent& event) const;
    // Makes the model anew from the inputs and sets the motion going.
    void refresh();
    void frame();
    void drawBackdrop(QSize pixels, double pixelRatio);
    // What looks different from the last frame asked for: the plates that changed and the sectors the spotlight
    // left and reached, or the whole canvas when more changed. Takes the current look as the one drawn.
    QRegion changed();
    QRectF sectorBox(double angle) const;

    Actions actions_;
    std::shared_ptr<const Clock> clock_;
    std::function<bool()> reduceMotion_;
    std::function<bool()> seeThrough_;
    std::optional<Ring> ring_;
    bool editable_ = false;
    std::optional<int> selectedSlot_;
    std::optional<int> selectedChild_;
    bool centerSelected_ = false;
    Rgb accent_;
    std::optional<int> hoveredSlot_;
    std::optional<int> dropTargetSlot_;
    std::optional<int> focusedItem_;
    EditorCanvasModel model_;
    EditorCanvasMotion motion_;
    EditorCanvasPainter painter_;
    QTimer* frames_;
    std::optional<QPointF> pressedAt_;
    // The stage drawn once per size (backdrop, vignette, rounded corners, border and shadow), and the same with the
    // Ring's glass at the canvas's scale, drawn once the scale settles.
    struct Drawn {
        std::optional<double> spotlight;
        std::array<std::string, 8> plates;
        std::string rest; // the hub, the orbs, the scale, the focus
    };
    Drawn drawn_;
    QImage backdrop_;
    QImage stage_;
    double stageScale_ = 0;
};

} // namespace orvane
