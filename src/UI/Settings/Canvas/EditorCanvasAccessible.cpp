/*
 * Exposes the parts of a painted canvas, which are not widgets of their own, to Qt's accessibility
 * tree. A factory makes one container interface per canvas, and the container creates an item
 * interface the first time an index is asked for and keeps its Qt id. Items hold only the canvas
 * and an index, so each query reads the canvas's current model, and actions go back to the canvas.
 * Indices follow the painter's numbering: plates first, then the hub, then the orbs.
 */
#include "UI/Settings/Canvas/EditorCanvasAccessible.hpp"

#include "UI/Settings/Canvas/EditorCanvas.hpp"

#include <QPointer>

namespace orvane {

namespace {

// These strings are both what actionNames() offers and what doAction() compares against, so the
// two must stay the same.
constexpr const char* kMoveClockwise = "Move clockwise";
constexpr const char* kMoveCounterclockwise = "Move counterclockwise";

// One plate, the hub or one orb of a canvas, as a button.
class CanvasItemAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    CanvasItemAccessible(EditorCanvas* canvas, int item) : canvas_(canvas), item_(item) {}

    // An item can outlive its canvas or its place in it: the guarded pointer turns null when the
    // canvas is destroyed, and the index falls out of range when the number of orbs shrinks. The
    // methods that read the model check this first.
    bool isValid() const override { return canvas_ && item_ < canvas_->itemCount(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return canvas_ ? canvas_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(canvas_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::Button; }

    QString text(QAccessible::Text t) const override {
        if (!isValid()) return {};
        const auto& model = canvas_->model();
        if (item_ < EditorCanvasPainter::hubItem) {
            const auto& plate = model.plates[static_cast<std::size_t>(item_)];
            if (t == QAccessible::Name) return QString::fromStdString(plate.accessibilityLabel);
            if (t == QAccessible::Description) return QString::fromStdString(plate.accessibilityHint);
        } else if (item_ == EditorCanvasPainter::hubItem) {
            if (t == QAccessible::Name) return QString::fromStdString(model.hub.accessibilityLabel);
        } else if (t == QAccessible::Name) {
            // Orb items are numbered after the hub, so the offset has to come off: item 10 reads
            // orbs[10 - 9], the second orb.
            return QString::fromStdString(
                model.orbs[static_cast<std::size_t>(item_ - EditorCanvasPainter::firstOrbItem)].accessibilityLabel);
        }
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}

    // The item's rectangle is in canvas coordinates, while Qt expects screen coordinates. Only the
    // corner is mapped; the size carries over, rounded to whole pixels.
    QRect rect() const override {
        if (!isValid()) return {};
        const QRectF box = canvas_->itemRect(item_);
        return QRect(canvas_->mapToGlobal(box.topLeft().toPoint()), box.size().toSize());
    }

    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const auto& model = canvas_->model();
        state.focusable = true;
        // The canvas remembers a focused item even without keyboard focus, so both conditions are
        // needed to report focus here.
        state.focused = canvas_->hasFocus() && canvas_->focusedItem() == item_;
        if (item_ < EditorCanvasPainter::hubItem) {
            state.selected = model.plates[static_cast<std::size_t>(item_)].selected;
        } else if (item_ == EditorCanvasPainter::hubItem) {
            state.disabled = !model.hub.enabled;
            state.selected = model.hub.selected;
        } else {
            const auto& orb = model.orbs[static_cast<std::size_t>(item_ - EditorCanvasPainter::firstOrbItem)];
            state.disabled = !orb.selectable;
            state.selected = orb.selected;
        }
        state.selectable = true;
        return state;
    }

    // Qt finds the press and move actions through this cast; without it the item would be a button
    // that offers nothing to do.
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override {
        QStringList names{pressAction()};
        // Only plates have a place in the round to move along, so the hub and the orbs offer just
        // the press.
        if (isValid() && item_ < EditorCanvasPainter::hubItem && canvas_->model().editable)
            names << QString::fromLatin1(kMoveClockwise) << QString::fromLatin1(kMoveCounterclockwise);
        return names;
    }
    void doAction(const QString& name) override {
        if (!isValid()) return;
        if (name == pressAction()) {
            canvas_->activate(item_);
        } else if (name == QLatin1String(kMoveClockwise)) {
            canvas_->moveSector(item_, true);
        } else if (name == QLatin1String(kMoveCounterclockwise)) {
            canvas_->moveSector(item_, false);
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<EditorCanvas> canvas_;
    int item_;
};

// Qt offers every object that needs an interface to its factories, so anything but an editor
// canvas gets null and is left to the others.
QAccessibleInterface* makeCanvasAccessible(const QString&, QObject* object) {
    if (auto* canvas = dynamic_cast<EditorCanvas*>(object)) return new EditorCanvasAccessible(canvas);
    return nullptr;
}

} // namespace

EditorCanvasAccessible::EditorCanvasAccessible(EditorCanvas* canvas)
    : QAccessibleWidget(canvas, QAccessible::Grouping) {}

// The items are registered with Qt by id and are not children that Qt would delete along with this
// interface, so they are released here.
EditorCanvasAccessible::~EditorCanvasAccessible() {
    for (const auto& [item, id] : items_) QAccessible::deleteAccessibleInterface(id);
}

void EditorCanvasAccessible::install() {
    // The static initializer runs once, so repeated calls do not register the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(makeCanvasAccessible);
        return true;
    }();
    (void)installed;
}

EditorCanvas* EditorCanvasAccessible::canvas() const { return static_cast<EditorCanvas*>(widget()); }

int EditorCanvasAccessible::childCount() const { return canvas()->itemCount(); }

// Each index keeps one interface for as long as the container lives, so assistive technology gets
// the same object on every query. An entry whose index has dropped out of range stays in the map
// and is used again if the canvas grows back.
QAccessibleInterface* EditorCanvasAccessible::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    auto found = items_.find(index);
    if (found == items_.end()) {
        auto* item = new CanvasItemAccessible(canvas(), index);
        // Registering hands the new item to Qt's cache; from here on it is reached and deleted
        // through its id.
        found = items_.emplace(index, QAccessible::registerAccessibleInterface(item)).first;
    }
    return QAccessible::accessibleInterface(found->second);
}

// Searches only the items already created, since a child that was never handed out cannot be asked
// about. One whose index is now past the end counts as no child.
int EditorCanvasAccessible::indexOfChild(const QAccessibleInterface* child) const {
    for (const auto& [item, id] : items_)
        if (QAccessible::accessibleInterface(id) == child) return item < childCount() ? item : -1;
    return -1;
}

// Goes from the last item to the first, so where rectangles overlap an orb wins over the hub and
// the hub over a plate. With 11 items the order is 10, 9, 8, then 7 down to 0.
QAccessibleInterface* EditorCanvasAccessible::childAt(int x, int y) const {
    const QPointF local = canvas()->mapFromGlobal(QPoint(x, y));
    for (int i = childCount() - 1; i >= 0; --i)
        if (canvas()->itemRect(i).contains(local)) return child(i);
    return nullptr;
}

} // namespace orvane
