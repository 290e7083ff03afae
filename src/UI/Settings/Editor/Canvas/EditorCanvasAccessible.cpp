/*
 * Gives assistive technology a child for each thing drawn on the editor canvas, though none of
 * them is a widget. Children are known by the painter's item numbers: the plates first, then the
 * hub, then the orbs. They hold no copy of labels or states but read the canvas's current model at
 * each query, and their actions go back through the canvas's own activate() and moveSector(), so
 * they follow the same rules as clicks.
 */
#include "UI/Settings/Editor/Canvas/EditorCanvasAccessible.hpp"

#include "UI/Settings/Editor/Canvas/EditorCanvas.hpp"

namespace orvane {

namespace {

constexpr const char* kMoveClockwise = "Move clockwise";
constexpr const char* kMoveCounterclockwise = "Move counterclockwise";

// One plate, the hub or one orb of a canvas, as a button.
class CanvasItemAccessible final : public DrawnItemAccessible {
public:
    using DrawnItemAccessible::DrawnItemAccessible;

    EditorCanvas* canvas() const { return static_cast<EditorCanvas*>(widget()); }
    // The number of orbs varies, so a child may outlast the orb it stood for. The other methods
    // ask this before they index into the model; canvas() may be null here, hence the order of the
    // two tests.
    bool isValid() const override { return canvas() && item() < canvas()->itemCount(); }

    // Plates have a name and a hint, the hub and the orbs a name alone; other kinds of text come
    // back empty.
    QString text(QAccessible::Text t) const override {
        if (!isValid()) return {};
        const auto& model = canvas()->model();
        if (item() < EditorCanvasPainter::hubItem) {
            const auto& plate = model.plates[static_cast<std::size_t>(item())];
            if (t == QAccessible::Name) return QString::fromStdString(plate.accessibilityLabel);
            if (t == QAccessible::Description) return QString::fromStdString(plate.accessibilityHint);
        } else if (item() == EditorCanvasPainter::hubItem) {
            if (t == QAccessible::Name) return QString::fromStdString(model.hub.accessibilityLabel);
        } else if (t == QAccessible::Name) {
            return QString::fromStdString(
                model.orbs[static_cast<std::size_t>(item() - EditorCanvasPainter::firstOrbItem)].accessibilityLabel);
        }
        return {};
    }

    QRect rect() const override { return isValid() ? onScreen(canvas()->itemRect(item())) : QRect(); }

    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const auto& model = canvas()->model();
        state.focusable = true;
        // The canvas remembers its focused item after losing focus, so both conditions are needed;
        // otherwise an item would still report focus while another widget has it.
        state.focused = canvas()->hasFocus() && canvas()->focusedItem() == item();
        if (item() < EditorCanvasPainter::hubItem) {
            state.selected = model.plates[static_cast<std::size_t>(item())].selected;
        } else if (item() == EditorCanvasPainter::hubItem) {
            state.disabled = !model.hub.enabled;
            state.selected = model.hub.selected;
        } else {
            const auto& orb = model.orbs[static_cast<std::size_t>(item() - EditorCanvasPainter::firstOrbItem)];
            state.disabled = !orb.selectable;
            state.selected = orb.selected;
        }
        state.selectable = true;
        return state;
    }

    // A read-only ring offers the press alone, as moveSector() would ignore the moves there.
    QStringList actionNames() const override {
        QStringList names{pressAction()};
        if (isValid() && item() < EditorCanvasPainter::hubItem && canvas()->model().editable)
            names << QString::fromLatin1(kMoveClockwise) << QString::fromLatin1(kMoveCounterclockwise);
        return names;
    }
    // Actions arrive by name and are matched against the same constants that actionNames() lists;
    // an unknown name does nothing.
    void doAction(const QString& name) override {
        if (!isValid()) return;
        if (name == pressAction()) {
            canvas()->activate(item());
        } else if (name == QLatin1String(kMoveClockwise)) {
            canvas()->moveSector(item(), true);
        } else if (name == QLatin1String(kMoveCounterclockwise)) {
            canvas()->moveSector(item(), false);
        }
    }
};

} // namespace

EditorCanvasAccessible::EditorCanvasAccessible(EditorCanvas* canvas)
    : DrawnItemsAccessible(canvas, QAccessible::Grouping) {}

EditorCanvas* EditorCanvasAccessible::canvas() const { return static_cast<EditorCanvas*>(widget()); }

// Asked of the canvas at each call, so the count follows the orbs as they come and go.
int EditorCanvasAccessible::childCount() const { return canvas()->itemCount(); }

QAccessibleInterface* EditorCanvasAccessible::makeItem(int index) const {
    // The child index is used as the item number unchanged, which holds as long as itemCount()
    // numbers the items without gaps.
    return new CanvasItemAccessible(canvas(), index);
}

} // namespace orvane
